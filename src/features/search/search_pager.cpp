/*
 * Computes the page bar of the search results as plain values. pageItems() picks the page numbers
 * and gaps; searchPagerButtons() puts them between two backward and two forward arrows and decides
 * where each button leads and whether it can be pressed. Only the arrows' SVG text is kept between
 * calls, built on first use.
 */
#include "features/search/search_pager.h"

#include "ui/icons/kx_icons.h"

#include <algorithm>

namespace kx {

namespace {

QString searchPagerIcon(const char* paths) {
    return strokeSvg(QString::fromLatin1(paths), true, true);
}

const QString& searchPagerFirstIcon() {
    static const QString icon = searchPagerIcon(R"(<path d="M11 17l-5-5 5-5"/><path d="M18 17l-5-5 5-5"/>)");
    return icon;
}
const QString& searchPagerPreviousIcon() {
    static const QString icon = searchPagerIcon(R"(<path d="M15 6l-6 6 6 6"/>)");
    return icon;
}
const QString& searchPagerNextIcon() {
    static const QString icon = searchPagerIcon(R"(<path d="M9 6l6 6-6 6"/>)");
    return icon;
}
const QString& searchPagerLastIcon() {
    static const QString icon = searchPagerIcon(R"(<path d="M13 17l5-5-5-5"/><path d="M6 17l5-5-5-5"/>)");
    return icon;
}

}  // namespace

QList<qint64> pageItems(qint64 current, qint64 total) {
    QList<qint64> items;
    if (total < 1)
        return items;
    if (total <= 7) {
        for (qint64 n = 1; n <= total; ++n)
            items.append(n);
        return items;
    }
    QList<qint64> pages;
    // Neighbours out of range and repeats are dropped: page 1 of 10 yields 1, 10, 2, which is why
    // a sort follows.
    for (qint64 n : {qint64(1), total, current - 1, current, current + 1}) {
        if (n >= 1 && n <= total && !pages.contains(n))
            pages.append(n);
    }
    std::sort(pages.begin(), pages.end());
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // The step shows how many pages are missing. Page 4 of 10 keeps 1, 3, 4, 5, 10: the
            // step of 2 after 1 fills in page 2, the step of 5 after 5 becomes a gap, giving 1, 2,
            // 3, 4, 5, 0, 10.
            const qint64 step = pages[i] - pages[i - 1];
            if (step == 2)
                items.append(pages[i] - 1);
            else if (step > 2)
                items.append(0);
        }
        items.append(pages[i]);
    }
    return items;
}

QList<SearchPagerButton> searchPagerButtons(qint64 page, qint64 totalPages, bool enabled) {
    using Kind = SearchPagerButton::Kind;
    auto button = [&](Kind kind, QString label, QString text, QString icon, qint64 target) {
        SearchPagerButton b{kind, std::move(label), std::move(text), std::move(icon), target, false, false};
        // Only a number can be current, so the first arrow on page 1 is dimmed, not active.
        b.active = kind == Kind::number && target == page;
        // The range check turns the arrows off at the ends: on page 1 "previous" targets 0, and on
        // the last page "next" targets one past the total.
        b.actionable = enabled && !b.active && target >= 1 && target <= totalPages && target != page;
        return b;
    };
    QList<SearchPagerButton> buttons;
    buttons.append(button(Kind::first, QStringLiteral("Trang đầu"), {}, searchPagerFirstIcon(), 1));
    buttons.append(button(Kind::previous, QStringLiteral("Trang trước"), {}, searchPagerPreviousIcon(), page - 1));
    for (qint64 item : pageItems(page, totalPages)) {
        // Real pages start at 1, so 0 cannot be mistaken for one.
        if (item == 0) {
            buttons.append(SearchPagerButton{Kind::gap, {}, QStringLiteral("…"), {}, 0, false, false});
            continue;
        }
        const QString number = QString::number(item);
        buttons.append(button(Kind::number, QStringLiteral("Trang ") + number, number, {}, item));
    }
    buttons.append(button(Kind::next, QStringLiteral("Trang sau"), {}, searchPagerNextIcon(), page + 1));
    buttons.append(button(Kind::last, QStringLiteral("Trang cuối"), {}, searchPagerLastIcon(), totalPages));
    return buttons;
}

}  // namespace kx

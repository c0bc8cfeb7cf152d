/*
 * Works out what a numbered page bar shows and reports which page the user asks for.
 * kxPaginationItems picks the numbers and gaps, kxPaginationButtons wraps them in four step
 * buttons, and KxPaginationState turns the result into maps for QML. The list is rebuilt from
 * page, total and enabled on each read. A click goes through go, which only emits a request; the
 * page stays put until setPage is called.
 */
#include "ui/kx_pagination.h"

#include "ui/icons/kx_icons.h"

#include <QVariantMap>

#include <algorithm>

namespace kx {

namespace {

QString kxPaginationKindName(KxPageButton::Kind kind) {
    switch (kind) {
    case KxPageButton::Kind::first: return QStringLiteral("first");
    case KxPageButton::Kind::previous: return QStringLiteral("previous");
    case KxPageButton::Kind::number: return QStringLiteral("number");
    case KxPageButton::Kind::gap: return QStringLiteral("gap");
    case KxPageButton::Kind::next: return QStringLiteral("next");
    case KxPageButton::Kind::last: return QStringLiteral("last");
    }
    return {};
}

}  // namespace

// For example, page 5 of 10 has the window 3 to 7 and gives 1 2 3 4 5 6 7 … 10: only 2 is missing
// on the left, so it is shown, while 8 and 9 become a gap.
QList<std::optional<qint64>> kxPaginationItems(qint64 current, qint64 total) {
    QList<std::optional<qint64>> items;
    if (total < 1)
        return items;
    current = std::clamp<qint64>(current, 1, total);
    const qint64 low = std::clamp<qint64>(current - 2, 1, total);
    const qint64 high = std::clamp<qint64>(current + 2, 1, total);
    items.append(1);
    qint64 last = 1;
    // Fills the space between the last item placed and p; neighbours have nothing missing and add
    // nothing. `last` must be up to date before each call.
    const auto gapTo = [&](qint64 p) {
        const qint64 missing = p - last - 1;
        if (missing == 1)
            items.append(last + 1);
        else if (missing >= 2)
            items.append(std::nullopt);
    };
    if (low >= 2) {
        gapTo(low);
        items.append(low);
        last = low;
    }
    // Starts after low because low is already in the list, either from the block above or as the
    // leading 1.
    for (qint64 p = low + 1; p <= high; ++p) {
        items.append(p);
        last = p;
    }
    if (high < total) {
        gapTo(total);
        items.append(total);
    }
    return items;
}

QList<KxPageButton> kxPaginationButtons(qint64 page, qint64 totalPages, bool enabled) {
    QList<KxPageButton> buttons;
    if (totalPages <= 1)
        return buttons;
    // Clamped here too, because the step targets and the active test below need the page really
    // shown.
    const qint64 current = std::clamp<qint64>(page, 1, totalPages);
    using Kind = KxPageButton::Kind;
    const bool back = enabled && current > 1;
    const bool forward = enabled && current < totalPages;
    buttons.append({Kind::first, QStringLiteral("Trang đầu"), {}, PageIcons::first(), 1, false, back});
    // On page 1 this target is 0, but `back` is then false and go refuses targets below 1.
    buttons.append({Kind::previous, QStringLiteral("Trang trước"), {}, KxIcons::back(), current - 1, false, back});
    for (const std::optional<qint64>& item : kxPaginationItems(current, totalPages)) {
        if (!item) {
            buttons.append({Kind::gap, {}, QStringLiteral("…"), {}, 0, false, false});
            continue;
        }
        buttons.append({Kind::number, QStringLiteral("Trang %1").arg(*item), QString::number(*item), {}, *item,
                        *item == current, enabled});
    }
    buttons.append({Kind::next, QStringLiteral("Trang sau"), {}, KxIcons::chevronRight(), current + 1, false, forward});
    buttons.append({Kind::last, QStringLiteral("Trang cuối"), {}, PageIcons::last(), totalPages, false, forward});
    return buttons;
}

QVariantList KxPaginationState::buttons() const {
    QVariantList list;
    for (const KxPageButton& button : kxPaginationButtons(m_page, m_totalPages, m_enabled)) {
        list.append(QVariantMap{{QStringLiteral("kind"), kxPaginationKindName(button.kind)},
                                {QStringLiteral("label"), button.label},
                                {QStringLiteral("text"), button.text},
                                {QStringLiteral("icon"), button.icon},
                                {QStringLiteral("target"), button.target},
                                {QStringLiteral("active"), button.active},
                                {QStringLiteral("hasAction"), button.hasAction},
                                {QStringLiteral("disabled"), button.disabled()}});
    }
    return list;
}

// Stored unclamped, so a page set before its total is kept: 7 with no total yet still counts as 7
// once the total becomes 10.
void KxPaginationState::setPage(int page) {
    if (page == m_page)
        return;
    m_page = page;
    emit changed();
}

void KxPaginationState::setTotalPages(int totalPages) {
    if (totalPages == m_totalPages)
        return;
    m_totalPages = totalPages;
    emit changed();
}

void KxPaginationState::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

int KxPaginationState::current() const {
    // The test for an empty total comes first because std::clamp is undefined when its upper bound
    // is below its lower one.
    return m_totalPages < 1 ? 1 : std::clamp(m_page, 1, m_totalPages);
}

void KxPaginationState::go(int target) {
    // Compares with the clamped page: with page 9 of 5, page 5 counts as current and asking for it
    // does nothing.
    if (!m_enabled || target == current() || target < 1 || target > m_totalPages)
        return;
    emit pageRequested(target);
}

}  // namespace kx

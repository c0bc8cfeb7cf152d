/*
 * Builds the entry lists for phone, desktop and TV, trims them by configuration and converts them
 * to and from the QVariantList that QML reads. Each list is a function-local static, made on its
 * first call and then shared by reference, so callers that need a different list take a filtered
 * copy. Ids tie the parts together: filterDestinations() and indexOfId() compare them exactly, and
 * Routes::navPaths() spells the same ids, so a renamed id must change in all these places.
 */
#include "ui/nav/nav_destination.h"

#include "ui/icons/kx_icons.h"

namespace kx {

namespace {

// Fills only the fields the lists share; badge, badge style and semantic label keep their defaults
// unless a list sets them afterwards.
KxNavDestination entry(const QString& id, const QString& label, const QString& icon = {}) {
    KxNavDestination d;
    d.id = id;
    d.label = label;
    d.icon = icon;
    return d;
}

}  // namespace

const KxNavList& KxNavDestinations::phone() {
    static const KxNavList list{
        entry(QStringLiteral("home"), QStringLiteral("Trang chủ"), KxIcons::home()),
        entry(QStringLiteral("search"), QStringLiteral("Tìm kiếm"), KxIcons::search()),
        entry(QStringLiteral("downloads"), QStringLiteral("Đã tải"), KxIcons::download()),
        entry(QStringLiteral("account"), QStringLiteral("Tài khoản"), KxIcons::user()),
    };
    return list;
}

const KxNavList& KxNavDestinations::desktop() {
    static const KxNavList list = [] {
        // Made apart from the list because entry() cannot set a badge. The free style is what
        // makes freeBadge() true for this entry.
        KxNavDestination freeHd = entry(QStringLiteral("freeHd"), QStringLiteral("Velmira HD"));
        freeHd.badge = QStringLiteral("Miễn phí");
        freeHd.badgeStyle = KxNavBadgeStyle::free;
        return KxNavList{
            entry(QStringLiteral("home"), QStringLiteral("Trang chủ")),
            entry(QStringLiteral("genres"), QStringLiteral("Thể loại")),
            entry(QStringLiteral("schedule"), QStringLiteral("Lịch chiếu")),
            entry(QStringLiteral("ranking"), QStringLiteral("Bảng xếp hạng")),
            entry(QStringLiteral("treasure"), QStringLiteral("Tụ Bảo Các")),
            freeHd,
            entry(QStringLiteral("stories"), QStringLiteral("Đọc truyện")),
            entry(QStringLiteral("notifications"), QStringLiteral("Thông báo")),
            entry(QStringLiteral("favorites"), QStringLiteral("Yêu thích")),
            entry(QStringLiteral("history"), QStringLiteral("Lịch sử xem")),
            entry(QStringLiteral("downloads"), QStringLiteral("Đã tải")),
            entry(QStringLiteral("account"), QStringLiteral("Tài khoản")),
        };
    }();
    return list;
}

const KxNavList& KxNavDestinations::tv() {
    static const KxNavList list = [] {
        KxNavDestination freeHd = entry(QStringLiteral("freeHd"), QStringLiteral("Hoạt hình"), KxIcons::kxScreen());
        // The visible label here is "Hoạt hình", so spokenLabel() returns this text instead and
        // the free mark, which has no badge on TV, is still announced.
        freeHd.semanticLabel = QStringLiteral("Velmira HD, miễn phí");
        return KxNavList{
            entry(QStringLiteral("search"), QStringLiteral("Tìm"), KxIcons::search()),
            entry(QStringLiteral("home"), QStringLiteral("Trang chủ"), KxIcons::home()),
            entry(QStringLiteral("genres"), QStringLiteral("Thể loại"), KxIcons::grid()),
            entry(QStringLiteral("schedule"), QStringLiteral("Lịch chiếu"), KxIcons::calendar()),
            freeHd,
            entry(QStringLiteral("treasure"), QStringLiteral("Tụ Bảo Các"), KxIcons::gem()),
            entry(QStringLiteral("stories"), QStringLiteral("Đọc truyện"), KxIcons::book()),
            entry(QStringLiteral("favorites"), QStringLiteral("Yêu thích"), KxIcons::heart()),
            entry(QStringLiteral("account"), QStringLiteral("Tài khoản"), KxIcons::user()),
        };
    }();
    return list;
}

KxNavList filterDestinations(const KxNavList& list, bool shop, bool freeHd) {
    KxNavList kept;
    for (const KxNavDestination& d : list) {
        // Dropping an entry moves the later ones up: with the shop off, "stories" on the TV list
        // goes from index 6 to 5. Indexes must therefore come from the filtered list.
        if (d.id == u"treasure" && !shop)
            continue;
        if (d.id == u"freeHd" && !freeHd)
            continue;
        kept.append(d);
    }
    return kept;
}

int indexOfId(const KxNavList& list, const QString& id) {
    // The same id sits at different places: "home" is 0 on the phone and desktop lists but 1 on
    // the full TV list.
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].id == id)
            return i;
    }
    return -1;
}

QVariantList toVariantList(const KxNavList& list) {
    QVariantList out;
    out.reserve(list.size());
    for (const KxNavDestination& d : list)
        out.append(QVariant::fromValue(d));
    return out;
}

KxNavList fromVariantList(const QVariantList& list) {
    KxNavList out;
    out.reserve(list.size());
    for (const QVariant& v : list) {
        // Values of another type are skipped, so the result can be shorter than the input.
        if (v.canConvert<KxNavDestination>())
            out.append(v.value<KxNavDestination>());
    }
    return out;
}

}  // namespace kx

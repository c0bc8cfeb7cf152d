/*
 * Builds the menu model from fixed page tables and the set of platform items on offer. Page items
 * carry a callback that passes their path to `navigate`, while platform items carry only their
 * type. The menus are first written out in full, with groups that may be empty, and then pruned,
 * so the layout below can be read without conditions.
 */
#include "features/macos/mac_menu_bar.h"

namespace kx {

namespace {

// Command is Qt's Ctrl (the Command key on macOS, Control elsewhere).
QKeySequence command(int key, Qt::KeyboardModifiers extra = {}) {
    return QKeySequence(QKeyCombination(Qt::ControlModifier | extra, Qt::Key(key)));
}

// The callback owns copies of `navigate` and the path, so the item stays usable after the
// arguments are gone.
MacMenuItem navItem(const MacNavItem& item, const MacNavigate& navigate) {
    return {item.label, item.shortcut, [navigate, path = item.path] { navigate(path); }};
}

MacMenuItem pathItem(const QString& label, const QString& path, const MacNavigate& navigate) {
    return {label, {}, [navigate, path] { navigate(path); }};
}

}  // namespace

// The order here is the order in the menu, and the digit of the shortcut follows the position.
// Inserting a page in the middle means renumbering those after it, and the array size is repeated
// in the header.
const std::array<MacNavItem, 9> macNavItems = {{
    {QStringLiteral("Trang chủ"), QStringLiteral("/"), command(Qt::Key_1)},
    {QStringLiteral("Thể loại"), QStringLiteral("/the-loai"), command(Qt::Key_2)},
    {QStringLiteral("Lịch chiếu"), QStringLiteral("/lich-chieu"), command(Qt::Key_3)},
    {QStringLiteral("Bảng xếp hạng"), QStringLiteral("/bang-xep-hang"), command(Qt::Key_4)},
    {QStringLiteral("Velmira HD"), QStringLiteral("/hoat-hinh"), command(Qt::Key_5)},
    {QStringLiteral("Yêu thích"), QStringLiteral("/yeu-thich"), command(Qt::Key_6)},
    {QStringLiteral("Lịch sử xem"), QStringLiteral("/lich-su-xem"), command(Qt::Key_7)},
    {QStringLiteral("Đã tải"), QStringLiteral("/da-tai"), command(Qt::Key_8)},
    {QStringLiteral("Thông báo"), QStringLiteral("/thong-bao"), command(Qt::Key_9)},
}};

// The other sidebar pages; Command + 1 to 9 are taken, so they have no shortcut.
const std::array<MacNavItem, 2> macMoreNavItems = {{
    {QStringLiteral("Tụ Bảo Các"), QStringLiteral("/tu-bao-cac"), {}},
    {QStringLiteral("Đọc truyện"), QStringLiteral("/truyen"), {}},
}};

const MacNavItem macSearchNavItem{QStringLiteral("Tìm kiếm"), QStringLiteral("/tim-kiem"), command(Qt::Key_F)};
// Shift is added to Command here; the other shortcuts in this file use Command alone.
const MacNavItem macAccountNavItem{QStringLiteral("Tài khoản"), QStringLiteral("/tai-khoan"),
                                   command(Qt::Key_A, Qt::ShiftModifier)};
const MacNavItem macSettingsNavItem{QStringLiteral("Cài đặt…"), QStringLiteral("/cai-dat"), command(Qt::Key_Comma)};

std::vector<MacMenu> buildMacMenus(const std::function<void()>& back, const MacNavigate& navigate,
                                   const QSet<PlatformMenuItemType>& offered) {
    using T = PlatformMenuItemType;
    // A platform item in a group only when the platform offers it.
    const auto platform = [&offered](std::initializer_list<T> types) {
        // Keeps the order of `types`, not that of the set, which has none. If none of them is
        // offered the group comes back empty and is pruned below.
        MacMenuGroup group;
        for (T type : types) {
            if (offered.contains(type))
                group.push_back(MacPlatformMenuItem{type});
        }
        return group;
    };

    // Both tables go into one group, so the nine main pages and the two others follow each other
    // without a separator: eleven items in all.
    MacMenuGroup pages;
    for (const MacNavItem& item : macNavItems)
        pages.push_back(navItem(item, navigate));
    for (const MacNavItem& item : macMoreNavItems)
        pages.push_back(navItem(item, navigate));

    // Each inner brace is a group, and groups are what separators are drawn between. Moving an
    // item to another brace therefore changes the separators too.
    std::vector<MacMenu> menus{
        {QStringLiteral("KORVANTA"),
         {platform({T::about}),
          {navItem(macSettingsNavItem, navigate)},
          platform({T::services}),
          platform({T::hide, T::hideOthers, T::showAll}),
          platform({T::quit})}},
        {QStringLiteral("Đi tới"),
         {pages,
          {navItem(macSearchNavItem, navigate), navItem(macAccountNavItem, navigate)},
          {MacMenuItem{QStringLiteral("Quay lại"), command(Qt::Key_BracketLeft), back}}}},
        {QStringLiteral("Xem"),
         {platform({T::toggleFullScreen}), {pathItem(QStringLiteral("Đo tốc độ mạng"), QStringLiteral("/do-toc-do"), navigate)}}},
        {QStringLiteral("Cửa sổ"), {platform({T::minimize, T::zoom, T::bringAllToFront})}},
        {QStringLiteral("Trợ giúp"),
         {{pathItem(QStringLiteral("Kiểm tra cập nhật…"), QStringLiteral("/cap-nhat"), navigate)}}},
    };

    std::vector<MacMenu> shown;
    for (MacMenu& menu : menus) {
        // Groups go before menus, since a menu counts as empty only once its empty groups are
        // gone. With nothing offered, the window menu loses its single group and disappears, while
        // the first menu keeps just the settings group and the view menu just the speed test.
        std::erase_if(menu.groups, [](const MacMenuGroup& group) { return group.empty(); });
        if (!menu.groups.empty())
            shown.push_back(std::move(menu));
    }
    return shown;
}

}  // namespace kx

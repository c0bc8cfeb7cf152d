// The menu bar's model: which menus, groups and items there are for the platform items
// on offer, what every item of the app's own does, and the values the wrapper draws.
#include "core/layout/form_factor.h"
#include "features/macos/mac_menu_bar.h"
#include "features/macos/mac_menu_bar_state.h"
#include "features/macos/platform_menu_items.h"
#include "services/player/shared_player_providers.h"
#include "services/player/window_fullscreen.h"
#include "test_support.h"

#include "../player_screen/win_player_fakes.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QWindow>

namespace {

using kx::MacMenu;
using kx::MacMenuEntry;
using kx::MacMenuItem;
using kx::MacPlatformMenuItem;
using T = kx::PlatformMenuItemType;

// The widest possible offer, so that no group is left out for want of its platform items.
const QSet<T> everyType{T::about, T::services, T::hide,          T::hideOthers, T::showAll,
                        T::quit,  T::toggleFullScreen, T::minimize, T::zoom,       T::bringAllToFront};

// A menu written out as text, one group per entry: "Thu nhỏ|[zoom]" style.
QStringList groupsOf(const MacMenu& menu) {
    QStringList groups;
    for (const kx::MacMenuGroup& group : menu.groups) {
        QStringList items;
        // Own items appear by label and platform items as their enum number in brackets. A group
        // left empty would add an empty string to the list, so the comparisons also catch groups
        // that should have been dropped.
        for (const MacMenuEntry& entry : group) {
            if (const auto* item = std::get_if<MacMenuItem>(&entry))
                items.append(item->label);
            else
                items.append(QStringLiteral("[%1]").arg(int(std::get<MacPlatformMenuItem>(entry).type)));
        }
        groups.append(items.join(u'|'));
    }
    return groups;
}

QStringList titlesOf(const std::vector<MacMenu>& menus) {
    QStringList titles;
    for (const MacMenu& menu : menus)
        titles.append(menu.label);
    return titles;
}

// The pointer leads into the caller's vector and holds only while that is alive and unchanged. It
// is null when no menu has the title.
const MacMenu* menuNamed(const std::vector<MacMenu>& menus, const QString& title) {
    for (const MacMenu& menu : menus) {
        if (menu.label == title)
            return &menu;
    }
    return nullptr;
}

// This must give the same text as groupsOf does for platform items, or every comparison using it
// fails.
QString platform(T type) { return QStringLiteral("[%1]").arg(int(type)); }

TEST(MacMenuModel, MenusGroupsAndPlatformItemsForWhatIsOffered) {
    // The callbacks do nothing because this test reads only the structure; what the items call is
    // checked in the next one.
    const auto noBack = [] {};
    const auto noNavigate = [](const QString&) {};

    // Everything offered: every menu, every group.
    const std::vector<MacMenu> all = kx::buildMacMenus(noBack, noNavigate, everyType);
    EXPECT_EQ(titlesOf(all), (QStringList{"KORVANTA", "Đi tới", "Xem", "Cửa sổ", "Trợ giúp"}));
    // Each string is one group, so this menu has five groups, the fourth with three items. Both
    // the order of groups and the order within them count.
    EXPECT_EQ(groupsOf(all[0]), (QStringList{platform(T::about), "Cài đặt…", platform(T::services),
                                             platform(T::hide) + "|" + platform(T::hideOthers) + "|" + platform(T::showAll),
                                             platform(T::quit)}));
    EXPECT_EQ(groupsOf(all[1]),
              (QStringList{"Trang chủ|Thể loại|Lịch chiếu|Bảng xếp hạng|Velmira HD|Yêu thích|Lịch sử xem|Đã tải|Thông báo|Tụ Bảo Các|Đọc truyện",
                           "Tìm kiếm|Tài khoản", "Quay lại"}));
    EXPECT_EQ(groupsOf(all[2]), (QStringList{platform(T::toggleFullScreen), "Đo tốc độ mạng"}));
    EXPECT_EQ(groupsOf(all[3]),
              (QStringList{platform(T::minimize) + "|" + platform(T::zoom) + "|" + platform(T::bringAllToFront)}));
    EXPECT_EQ(groupsOf(all[4]), (QStringList{"Kiểm tra cập nhật…"}));

    // This build's offer: no empty groups left where About, Services and hiding were.
    const std::vector<MacMenu> here = kx::buildMacMenus(noBack, noNavigate, kx::offeredPlatformMenuItemTypes());
    // The titles stay the same under the smaller offer, because each menu still has at least one
    // item.
    EXPECT_EQ(titlesOf(here), titlesOf(all));
    // Two of the five groups remain: settings, which is the app's own, and quit.
    EXPECT_EQ(groupsOf(here[0]), (QStringList{"Cài đặt…", platform(T::quit)}));
    EXPECT_EQ(groupsOf(here[3]), (QStringList{platform(T::minimize) + "|" + platform(T::zoom)}));

    // None of the window items: "Cửa sổ" goes; "Xem" keeps the speed test alone.
    const std::vector<MacMenu> bare = kx::buildMacMenus(noBack, noNavigate, {T::about, T::quit});
    // A menu without any item is left out altogether instead of being shown empty, so five titles
    // become four.
    EXPECT_EQ(titlesOf(bare), (QStringList{"KORVANTA", "Đi tới", "Xem", "Trợ giúp"}));
    // Found by title, because positions shift once a menu has been dropped.
    EXPECT_EQ(groupsOf(*menuNamed(bare, "Xem")), (QStringList{"Đo tốc độ mạng"}));

    // Nothing offered at all.
    const std::vector<MacMenu> none = kx::buildMacMenus(noBack, noNavigate, {});
    // Even quit is gone here; the app's own settings item keeps the first menu alive.
    EXPECT_EQ(groupsOf(none[0]), (QStringList{"Cài đặt…"}));
}

TEST(MacMenuModel, EveryOwnItemHasItsShortcutAndGoesToItsPath) {
    QStringList calls;
    // With nothing offered, each entry is an item of the app's own, which the std::get in the loop
    // relies on: it would throw on a platform item. Both callbacks write to one list, so "back"
    // and the paths can be compared in the same column.
    const std::vector<MacMenu> menus = kx::buildMacMenus([&] { calls.append(QStringLiteral("back")); },
                                                         [&](const QString& path) { calls.append(path); }, {});
    struct Row {
        QString label;
        QString shortcut;  // portable text; Ctrl is Command on macOS
        QString call;
    };
    // The rows follow the order of the menus, because they are compared by position.
    const std::vector<Row> expected{
        {"Cài đặt…", "Ctrl+,", "/cai-dat"},
        {"Trang chủ", "Ctrl+1", "/"},
        {"Thể loại", "Ctrl+2", "/the-loai"},
        {"Lịch chiếu", "Ctrl+3", "/lich-chieu"},
        {"Bảng xếp hạng", "Ctrl+4", "/bang-xep-hang"},
        {"Velmira HD", "Ctrl+5", "/hoat-hinh"},
        {"Yêu thích", "Ctrl+6", "/yeu-thich"},
        {"Lịch sử xem", "Ctrl+7", "/lich-su-xem"},
        {"Đã tải", "Ctrl+8", "/da-tai"},
        {"Thông báo", "Ctrl+9", "/thong-bao"},
        {"Tụ Bảo Các", "", "/tu-bao-cac"},
        {"Đọc truyện", "", "/truyen"},
        {"Tìm kiếm", "Ctrl+F", "/tim-kiem"},
        {"Tài khoản", "Ctrl+Shift+A", "/tai-khoan"},
        {"Quay lại", "Ctrl+[", "back"},
        {"Đo tốc độ mạng", "", "/do-toc-do"},
        {"Kiểm tra cập nhật…", "", "/cap-nhat"},
    };
    std::vector<Row> actual;
    for (const MacMenu& menu : menus) {
        for (const kx::MacMenuGroup& group : menu.groups) {
            for (const MacMenuEntry& entry : group) {
                const MacMenuItem& item = std::get<MacMenuItem>(entry);
                // Clearing before each run means that a size of 1 proves this item made exactly
                // one call, with nothing carried over from the item before.
                calls.clear();
                item.onSelected();
                ASSERT_EQ(calls.size(), 1) << item.label.toStdString();
                // Portable text reads the same on every host, unlike native text. An item without
                // a shortcut gives an empty string.
                actual.push_back({item.label, item.shortcut.toString(QKeySequence::PortableText), calls.first()});
            }
        }
    }
    // Equal sizes are required before the loop indexes both lists.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].label.toStdString());
        EXPECT_EQ(actual[i].label, expected[i].label);
        EXPECT_EQ(actual[i].shortcut, expected[i].shortcut);
        EXPECT_EQ(actual[i].call, expected[i].call);
    }
    // One ellipsis character, not three dots.
    EXPECT_TRUE(expected[0].label.endsWith(QChar(0x2026)));
}

TEST(MacMenuBarState, DrawsTheModelWithSeparatorsAndRunsItemsByKey) {
    // The test keeps its own pointer to the object it puts into the container, so it can read the
    // recorded calls afterwards.
    auto fullscreen = std::make_shared<kxtest::RecordingFullscreen>();
    kx::ProviderContainer container{{kx::sharedWindowFullscreenProvider.overrideWithValue(
        std::shared_ptr<kx::WindowFullscreen>(fullscreen))}};
    kx::MacMenuBarState state(container);
    ASSERT_TRUE(state.shown());

    // "KORVANTA": settings, a separator, quit with its standard key.
    const QVariantList menus = state.menus();
    // The indexes below reach up to the fourth menu, so the size has to be right first.
    ASSERT_EQ(menus.size(), 5);
    const QVariantMap app = menus[0].toMap();
    EXPECT_EQ(app["title"].toString(), "KORVANTA");
    const QVariantList appEntries = app["entries"].toList();
    // Two groups make three entries: the separator stands between groups, with none before the
    // first or after the last.
    ASSERT_EQ(appEntries.size(), 3);
    EXPECT_EQ(appEntries[0].toMap()["label"].toString(), "Cài đặt…");
    EXPECT_EQ(appEntries[0].toMap()["shortcut"].toString(), "Ctrl+,");
    EXPECT_TRUE(appEntries[1].toMap()["separator"].toBool());
    EXPECT_EQ(appEntries[2].toMap()["label"].toString(), "Thoát KORVANTA");
    // Quit and full screen carry the number of a standard key, whereas settings and minimise carry
    // their shortcut as text. A reader of "shortcut" has to accept both.
    EXPECT_EQ(appEntries[2].toMap()["shortcut"].toInt(), int(QKeySequence::Quit));

    // "Xem" and "Cửa sổ" with this build's platform items.
    const QVariantList view = menus[2].toMap()["entries"].toList();
    // Entry 1 is the separator between the two groups, so the speed test is at index 2. "Cửa sổ"
    // below has a single group and so no separator.
    ASSERT_EQ(view.size(), 3);
    EXPECT_EQ(view[0].toMap()["label"].toString(), "Toàn màn hình");
    EXPECT_EQ(view[0].toMap()["shortcut"].toInt(), int(QKeySequence::FullScreen));
    EXPECT_EQ(view[2].toMap()["label"].toString(), "Đo tốc độ mạng");
    const QVariantList window = menus[3].toMap()["entries"].toList();
    ASSERT_EQ(window.size(), 2);
    EXPECT_EQ(window[0].toMap()["label"].toString(), "Thu nhỏ");
    EXPECT_EQ(window[0].toMap()["shortcut"].toString(), "Ctrl+M");
    // Native text differs between platforms, so the expected value comes from Qt itself and not
    // from a literal.
    EXPECT_EQ(window[0].toMap()["shortcutText"].toString(), QKeySequence("Ctrl+M").toString(QKeySequence::NativeText));
    EXPECT_EQ(view[0].toMap()["shortcutText"].toString(),
              QKeySequence(QKeySequence::FullScreen).toString(QKeySequence::NativeText));
    EXPECT_EQ(window[1].toMap()["label"].toString(), "Phóng to");

    // Navigation and back come out as the wrapper's signals; full screen goes through
    // the holder the player uses.
    QSignalSpy navigated(&state, &kx::MacMenuBarState::navigateRequested);
    QSignalSpy backs(&state, &kx::MacMenuBarState::backRequested);
    const QVariantList goTo = menus[1].toMap()["entries"].toList();
    // Separators count as entries too, but the first one comes after the eleven items of the first
    // group, so index 4 is the fifth item. Its key is read from the entry, not assumed.
    state.trigger(goTo[4].toMap()["key"].toInt(), nullptr);  // "Velmira HD"
    state.trigger(goTo.last().toMap()["key"].toInt(), nullptr);  // "Quay lại"
    state.trigger(9999, nullptr);  // no such item: nothing
    // Three triggers gave one navigation, so neither "Quay lại" nor the unknown key navigated.
    ASSERT_EQ(navigated.size(), 1);
    EXPECT_EQ(navigated[0][0].toString(), "/hoat-hinh");
    EXPECT_EQ(backs.size(), 1);

    // Full screen needs a window to act on, unlike the items above, which ran with a null one.
    // This window starts outside full screen, so the first trigger must enter.
    QWindow shown;
    state.trigger(view[0].toMap()["key"].toInt(), &shown);
    // The recording is read only after a short run, so that work started by the trigger can
    // finish.
    kxtest::runFor(10);
    EXPECT_EQ(fullscreen->calls, (QStringList{"enter"}));
    // The window is put into full screen by hand before the same key is triggered again, which
    // must then leave it.
    shown.setWindowStates(Qt::WindowFullScreen);
    state.trigger(view[0].toMap()["key"].toInt(), &shown);
    kxtest::runFor(10);
    EXPECT_EQ(fullscreen->calls, (QStringList{"enter", "exit"}));
}

// Elsewhere than macOS there is no menu bar: nothing to draw, nothing to run.
TEST(MacMenuBarState, AnotherHostHasNoMenus) {
    for (kx::HostOs host : {kx::HostOs::windows, kx::HostOs::linux, kx::HostOs::ios}) {
        // A fresh container for each host keeps one override from affecting the next round.
        kx::ProviderContainer container{{kx::hostOsProvider.overrideWithValue(host)}};
        kx::MacMenuBarState state(container);
        EXPECT_FALSE(state.shown());
        EXPECT_TRUE(state.menus().isEmpty());
    }
}

}  // namespace

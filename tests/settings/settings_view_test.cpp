// The settings page drawn on phone and desktop, and its picker answering a tap or a
// dismissal; pictures go to the test output folder.
#include "core/config/app_config.h"
#include "data/db/app_database.h"
#include "data/repositories/story_providers.h"
#include "device_scope.h"
#include "features/account/account_data.h"
#include "services/settings/app_settings.h"
#include "features/account/settings/image_cache_service.h"
#include "features/account/settings/notification_prefs_controller.h"
#include "services/session/session_controller.h"
#include "core/netquality/data_meter_providers.h"
#include "core/netquality/network_info_providers.h"
#include "core/offline/download_progress_hub.h"
#include "core/offline/free_space_provider.h"
#include "steady_network.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "reader_tree.h"
#include "test_support.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace settings_view_test {

using namespace kx;
using kxtest::await;

// A fixed 48 MiB keeps the cache row in the pictures the same from run to run.
class ShownImageCache final : public ImageCacheService {
public:
    QCoro::Task<qint64> sizeBytes() override { co_return 48LL * 1024 * 1024; }
    QCoro::Task<> clear() override { co_return; }
};

// Answers at once with fixed preferences, so the notification rows do not depend on a service. As
// it replaces the inherited build, it has to call bindTo itself.
class ShownPrefs : public settings::NotificationPrefsController {
public:
    QCoro::Task<NotificationPrefs> build(Ref& ref) override {
        bindTo(ref);
        co_return NotificationPrefs{true, false, true, true};
    }
};

const QUrl settingsScreen(QStringLiteral("qrc:/Korvanta/features/account/settings/SettingsScreen.qml"));

// Each test first makes a DeviceScope with these overrides and then the page. As locals are
// destroyed in reverse order, the page is gone before the scope whose providers it uses.
class SettingsViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        db = AppDatabase::open(DatabaseFolders{tmp.filePath(QStringLiteral("db")), QString()});
    }

    // Builds a new list on each call, so a test may add to its own copy. The device kind is not in
    // it, because it is given to DeviceScope directly.
    std::vector<Override> overrides() {
        ConfigFeatures features;
        features.offline = true;
        return {
            appDatabaseProvider.overrideWithValue(db),
            signedInProvider.overrideWithValue(SignedIn{.user = {.id = QStringLiteral("u1")}}),
            accountFeaturesProvider.overrideWithValue(features),
            freeSpaceProvider.overrideWithValue(std::make_shared<UnknownFreeSpace>()),
            storyVoicesProvider.overrideWithValue({}),
            storyPreferredVoiceProvider.overrideWithValue(std::nullopt),
            imageCacheServiceProvider.overrideWithValue(std::make_shared<ShownImageCache>()),
            settings::notificationPrefsProvider.overrideWith([] { return std::make_unique<ShownPrefs>(); }),
        };
    }

    // The rows are built anew whenever one of their values loads, and a wait lets the old
    // ones be deleted: an item is looked up after the last wait before it is used.
    static QQuickItem* waitFor(kxtest::QmlViewFixture& page, const QString& name) {
        // `found` is assigned on every try, so after a timeout it holds the result of the last
        // look, which is null. Callers check for that before using the item.
        QQuickItem* found = nullptr;
        kxtest::runUntil([&] { return (found = kxtest::visibleInWindow(page.view(), name)) != nullptr; }, 5000);
        return found;
    }
    static bool clickNamed(kxtest::QmlViewFixture& page, const QString& name) {
        // The layout is waited for before the lookup, as the click goes to a point in the window:
        // a row that moved afterwards would be missed. The result is false when no visible item
        // has the name.
        kxtest::waitForLayout(&page.view());
        QQuickItem* item = waitFor(page, name);
        if (!item)
            return false;
        QTest::mouseClick(&page.view(), Qt::LeftButton, Qt::NoModifier, kxtest::centreOf(item));
        return true;
    }
    // Gives the text of the first value item inside the row, or an empty string when the row has
    // none. The row itself must not be null.
    static QString valueText(QQuickItem* row) {
        for (QQuickItem* item : row->findChildren<QQuickItem*>(QStringLiteral("settings-row-value")))
            return item->property("text").toString();
        return {};
    }
    static void keep(const QString& path) {
        QDir().mkpath(QStringLiteral("/tmp/shots-90"));
        const QString target = QStringLiteral("/tmp/shots-90/") + QFileInfo(path).fileName();
        // QFile::copy does not overwrite, so the picture of an earlier run has to be removed
        // first. None of these results is checked: a picture that cannot be kept does not fail the
        // test.
        QFile::remove(target);
        QFile::copy(path, target);
    }

    QTemporaryDir tmp;
    std::shared_ptr<AppDatabase> db;
};

TEST_F(SettingsViewTest, PhonePageAndItsPicker) {
    kxtest::DeviceScope phone{DeviceKind::phone, false, overrides()};
    kxtest::QmlViewFixture page{QSize(390, 844)};
    ASSERT_TRUE(page.load(settingsScreen)) << page.errors().toStdString();
    QQuickItem* quality = waitFor(page, QStringLiteral("settings-row-quality"));
    ASSERT_TRUE(quality);
    // Waits for a row that belongs to the loaded preferences, so the picture shows the full page.
    // The outcome is not asserted; a timeout would only change the picture.
    kxtest::runUntil([&] { return kxtest::visibleInWindow(page.view(), QStringLiteral("settings-row-notify-vip")); }, 3000);
    page.settle();
    keep(page.grab(QStringLiteral("settings_phone_top.png")));

    QQuickItem* scroll = page.find(QStringLiteral("settings-scroll"));
    ASSERT_TRUE(scroll);
    // Scrolls to the end, which is the content height less the visible height. A content of 2000
    // in a view of 800 gives 1200; a content of 700 would give -100, so the result is held at 0.
    scroll->setProperty("contentY", std::max<qreal>(0, scroll->property("contentHeight").toReal() - scroll->height()));
    page.settle();
    keep(page.grab(QStringLiteral("settings_phone_bottom.png")));
    // Back to the top, so that the quality row is in view for the click that follows.
    scroll->setProperty("contentY", 0);
    page.settle();

    // Dismissed: nothing written.
    ASSERT_TRUE(clickNamed(page, QStringLiteral("settings-row-quality")));
    ASSERT_TRUE(waitFor(page, QStringLiteral("settings-option-3")));
    page.settle();
    keep(page.grab(QStringLiteral("settings_picker_phone.png")));
    // Escape closes the picker without choosing. The wait below lets it disappear before the
    // database and the row are examined.
    QTest::keyClick(&page.view(), Qt::Key_Escape);
    kxtest::runUntil([&] { return !kxtest::visibleInWindow(page.view(), QStringLiteral("settings-option-3")); }, 3000);
    page.settle();
    // Not even the default is written: the key still has no value, and the row goes on showing the
    // automatic choice.
    EXPECT_EQ(await(db->getValue(QStringLiteral("settings.defaultQuality.v1"))), std::nullopt);
    // Looked up again, because the item found at the start may have been replaced during the
    // waits.
    quality = waitFor(page, QStringLiteral("settings-row-quality"));
    ASSERT_TRUE(quality);
    EXPECT_EQ(valueText(quality), QStringLiteral("Tự động ›"));

    // Picked: stored and shown.
    ASSERT_TRUE(clickNamed(page, QStringLiteral("settings-row-quality")));
    ASSERT_TRUE(waitFor(page, QStringLiteral("settings-option-3")));
    // The picker must come to rest before its option is clicked, or the centre worked out for the
    // click may no longer be where the option is.
    page.settle();
    ASSERT_TRUE(clickNamed(page, QStringLiteral("settings-option-3")));
    // The click only starts the write, so the database is polled until the value arrives. The
    // fourth option, index 3, is stored as "hdr".
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return await(db->getValue(QStringLiteral("settings.defaultQuality.v1"))) == QStringLiteral("hdr"); }));
    page.settle();
    EXPECT_EQ(valueText(waitFor(page, QStringLiteral("settings-row-quality"))), QStringLiteral("HDR ›"));
}

TEST_F(SettingsViewTest, DesktopPageAndTheSeekStepPicker) {
    // Stored before the page exists, so it opens with a value that its row does not show as it
    // stands: the row reads 10 seconds, and the picker below marks 10.
    await(db->setValue(QStringLiteral("settings.gestureSeekStepSec.v1"), QStringLiteral("20")));
    kxtest::DeviceScope desktop{DeviceKind::desktop, false, overrides()};
    kxtest::QmlViewFixture page{QSize(1280, 800)};
    ASSERT_TRUE(page.load(settingsScreen)) << page.errors().toStdString();
    ASSERT_TRUE(waitFor(page, QStringLiteral("settings-row-seek-step")));
    page.settle();
    // The row is looked up a second time because settling may have replaced the one found above.
    QQuickItem* seek = waitFor(page, QStringLiteral("settings-row-seek-step"));
    ASSERT_TRUE(seek);
    EXPECT_EQ(valueText(seek), QStringLiteral("10 giây ›"));
    // The accessible name is the label alone; the value is not part of it.
    EXPECT_EQ(kxtest::attached(seek, "Accessible.name").toString(), QStringLiteral("Bước tua"));
    keep(page.grab(QStringLiteral("settings_desktop.png")));

    ASSERT_TRUE(clickNamed(page, QStringLiteral("settings-row-seek-step")));
    ASSERT_TRUE(waitFor(page, QStringLiteral("settings-option-1")));
    page.settle();
    keep(page.grab(QStringLiteral("settings_picker_desktop.png")));
    QQuickItem* ten = waitFor(page, QStringLiteral("settings-option-1"));
    ASSERT_TRUE(ten);
    // 10 is marked: the only check shown is on its row.
    int checks = 0;
    // Walks the whole window through its visual children, not just the picker, so a check shown on
    // another row would be counted as well.
    QList<QQuickItem*> pending{page.view().contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        // Every option may own a check item, so the name alone is not enough. isVisible is also
        // false when a parent is hidden, which leaves only checks that can be displayed.
        checks += item->objectName() == QStringLiteral("settings-option-check") && item->isVisible() ? 1 : 0;
        pending += item->childItems();
    }
    EXPECT_EQ(checks, 1);
    QQuickItem* tenCheck = nullptr;
    // The count above does not say which row carries the check, so it is now looked for inside the
    // row for 10. The pointer stays null if that row has none.
    for (QQuickItem* item : ten->findChildren<QQuickItem*>(QStringLiteral("settings-option-check")))
        tenCheck = item;
    ASSERT_TRUE(tenCheck);
    EXPECT_TRUE(tenCheck->isVisible());
    QQuickItem* popup = waitFor(page, QStringLiteral("settings-option-list"));
    ASSERT_TRUE(popup);
    // The window is 1280 wide, so this shows that the list keeps to a width of its own and does
    // not stretch across a desktop.
    EXPECT_LE(popup->width(), 420);
    // The current row's focus ring, drawn outside the row, stays inside the picker's
    // scrolling area (which clips), on every side.
    QQuickItem* ring = nullptr;
    for (QQuickItem* item : ten->findChildren<QQuickItem*>(QStringLiteral("kx-focus-ring")))
        ring = item;
    ASSERT_TRUE(ring);
    // Two steps up: a Flickable puts its children inside a content item, so the list's parent is
    // that item and the next parent is the Flickable.
    QQuickItem* area = popup->parentItem()->parentItem();  // the Flickable around the list
    // If the area did not clip, a ring reaching past it would still be drawn whole and the
    // comparison below would prove nothing.
    ASSERT_TRUE(area->clip());
    // The ring and the area have different parents, so both are turned into scene coordinates
    // before they are compared. Edges that touch still count as inside.
    const QRectF ringRect = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
    const QRectF areaRect = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
    EXPECT_TRUE(areaRect.contains(ringRect)) << "ring " << ringRect.x() << "," << ringRect.y() << " " << ringRect.width()
                                             << "x" << ringRect.height() << " in " << areaRect.x() << "," << areaRect.y()
                                             << " " << areaRect.width() << "x" << areaRect.height();
}

// A choice made by keys: the list slides away, and a control that takes the focus
// meanwhile (the user's next key went to it) keeps it; the closing list does not pull
// it back to the row that opened it.
TEST_F(SettingsViewTest, AControlFocusedWhileAChoiceListClosesKeepsTheFocus) {
    kxtest::DeviceScope desktop{DeviceKind::desktop, false, overrides()};
    kxtest::QmlViewFixture page{QSize(1280, 800)};
    ASSERT_TRUE(page.load(settingsScreen)) << page.errors().toStdString();
    ASSERT_TRUE(waitFor(page, QStringLiteral("settings-row-seek-step")));
    page.settle();
    QQuickItem* back = nullptr;
    QList<QQuickItem*> pending{page.view().contentItem()};
    // Searches level by level and stops at the first match. The button is known by its accessible
    // name, and the tab-focus condition passes over labels or containers that might carry the same
    // name.
    while (!pending.isEmpty() && !back) {
        QQuickItem* item = pending.takeFirst();
        if (item->isVisible() && item->activeFocusOnTab() &&
            kxtest::attached(item, "Accessible.name").toString() == QStringLiteral("Quay lại"))
            back = item;
        pending += item->childItems();
    }
    ASSERT_TRUE(back);

    // The row gets the focus first, so that Return opens its list by key and the row is the place
    // to which a closing list could send the focus back.
    waitFor(page, QStringLiteral("settings-row-seek-step"))->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&page.view(), Qt::Key_Return);
    ASSERT_TRUE(waitFor(page, QStringLiteral("settings-option-1")));
    page.settle();
    // Down moves to the next option and Return chooses it, which starts the closing.
    QTest::keyClick(&page.view(), Qt::Key_Down);
    QTest::keyClick(&page.view(), Qt::Key_Return);
    // Called right after the key, with no wait between, so the focus moves while the list is still
    // on its way out. Waiting first would test a list that had already closed.
    back->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(kxtest::runUntil(
        [&] { return !kxtest::visibleInWindow(page.view(), QStringLiteral("settings-option-list")); }, 3000));
    // The list being gone is not enough: a late return of the focus could still be pending, so
    // events run a little longer before the check.
    kxtest::runFor(300);
    // On failure the message names the item that has the focus, or says that nothing has it.
    EXPECT_EQ(page.view().activeFocusItem(), back)
        << (page.view().activeFocusItem() ? page.view().activeFocusItem()->objectName().toStdString() : "nothing");
}

// As a reader meets the page: each row is one control, a switch row a check box that
// tells whether it is on (its drawn switch is no control of its own), a choice row a
// button that tells its value; the picker marks its current option.
TEST_F(SettingsViewTest, EachRowIsOneControlThatTellsItsStateOrValue) {
    // Turns accessibility support on for the process, as a running screen reader would. It is
    // switched off again at the end, so later tests do not inherit it.
    QAccessible::setActive(true);
    kxtest::DeviceScope desktop{DeviceKind::desktop, false, overrides()};
    kxtest::QmlViewFixture page{QSize(1280, 800)};
    ASSERT_TRUE(page.load(settingsScreen)) << page.errors().toStdString();
    ASSERT_TRUE(waitFor(page, QStringLiteral("settings-row-seek-step")));
    page.settle();

    QAccessibleInterface* seek = QAccessible::queryAccessibleInterface(waitFor(page, QStringLiteral("settings-row-seek-step")));
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->role(), QAccessible::Button);
    EXPECT_EQ(seek->text(QAccessible::Name), QStringLiteral("Bước tua"));
    // Its value, then the small print under its label.
    EXPECT_EQ(seek->text(QAccessible::Description), QStringLiteral("10 giây, Phím J L khi xem phim"));
    // Pressing is the first action offered. value(0) gives an empty string when there are no
    // actions, so that case fails the comparison and does not read past the list.
    EXPECT_EQ(kxtest::actionsOf(seek).value(0), QAccessibleActionInterface::pressAction());

    for (const char* key : {"settings-row-autoplay", "settings-row-subtitles"}) {
        SCOPED_TRACE(key);
        QQuickItem* row = waitFor(page, QString::fromLatin1(key));
        ASSERT_TRUE(row);
        QAccessibleInterface* toggle = QAccessible::queryAccessibleInterface(row);
        EXPECT_EQ(toggle->role(), QAccessible::CheckBox);
        EXPECT_TRUE(toggle->state().checkable);
        // Compared with the row's own property and not with a fixed value, so the check holds
        // whatever the setting's default is.
        EXPECT_EQ(toggle->state().checked, row->property("checked").toBool());
        EXPECT_EQ(kxtest::actionsOf(toggle).value(0), QAccessibleActionInterface::toggleAction());
        // The row itself may be among the nodes and is allowed to be the check box. A second one
        // inside it would make a reader announce the same switch twice.
        for (QAccessibleInterface* inside : kxtest::readableNodes(toggle))
            EXPECT_TRUE(inside == toggle || inside->role() != QAccessible::CheckBox) << "a second check box in the row";
    }
    // Toggled by a reader: turned over, and told so.
    const bool before = waitFor(page, QStringLiteral("settings-row-autoplay"))->property("checked").toBool();
    // Goes through the accessibility action, with no mouse or key, so it proves that the row
    // answers a reader. The interface is asked for anew because the waits may have replaced the
    // row.
    QAccessible::queryAccessibleInterface(waitFor(page, QStringLiteral("settings-row-autoplay")))
        ->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // While the rows are being rebuilt there may be no visible row for a moment; the null check
    // turns that into another try.
    ASSERT_TRUE(kxtest::runUntil([&] {
        QQuickItem* row = kxtest::visibleInWindow(page.view(), QStringLiteral("settings-row-autoplay"));
        return row && row->property("checked").toBool() != before;
    }));
    page.settle();
    // The property has changed, but a reader hears the interface's state, so that is asked for
    // again on the current row.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(waitFor(page, QStringLiteral("settings-row-autoplay")))->state().checked,
              !before);

    ASSERT_TRUE(clickNamed(page, QStringLiteral("settings-row-seek-step")));
    ASSERT_TRUE(waitFor(page, QStringLiteral("settings-option-1")));
    page.settle();
    // The options behave as one group of radio buttons. Each of the first four is checked, so a
    // mark on a wrong option fails as surely as a missing one on index 1.
    for (int option = 0; option < 4; ++option) {
        SCOPED_TRACE(option);
        QAccessibleInterface* row =
            QAccessible::queryAccessibleInterface(waitFor(page, QStringLiteral("settings-option-%1").arg(option)));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->role(), QAccessible::RadioButton);
        // 10 seconds, the second option, is the current one.
        EXPECT_EQ(row->state().checked, option == 1);
        EXPECT_EQ(row->state().selected, option == 1);
    }
    QAccessible::setActive(false);
}

// The month's figure after an episode downloaded over mobile data: the downloads' meter
// wrote it, and the page shows it.
TEST_F(SettingsViewTest, DesktopMonthFigureIncludesADownloadOnMobileData) {
    std::vector<Override> more = overrides();
    // The network is fixed as mobile, so the meter counts the bytes reported below towards the
    // month. The pointer is converted to the interface type that the override passes on.
    more.push_back(networkInfoSourceProvider.overrideWithValue(std::shared_ptr<NetworkInfoSource>(
        std::make_shared<kxtest::SteadyNetwork>(NetworkInfo{NetKind::cellular, true}))));
    kxtest::DeviceScope desktop{DeviceKind::desktop, false, more};
    // The meter is read before any progress is reported, so it already exists when the first
    // figure reaches the hub.
    std::shared_ptr<DownloadDataMeter> meter = desktop.container().read(offlineDataMeterProvider);
    std::shared_ptr<DownloadProgressHub> hub = desktop.container().read(downloadProgressHubProvider);
    // The figures are running totals for one episode, not amounts to be added. From 0 to 120
    // million and on to 240 million makes 240 million bytes; summing the reports would give 360.
    hub->add({QStringLiteral("e1"), 0});
    hub->add({QStringLiteral("e1"), 120'000'000});
    hub->add({QStringLiteral("e1"), 240'000'000});
    // Has the meter write its count before the page is loaded, so the page shows what was stored
    // and not a figure still held in memory.
    await(meter->flush());

    kxtest::QmlViewFixture page{QSize(1280, 800)};
    ASSERT_TRUE(page.load(settingsScreen)) << page.errors().toStdString();
    // The row can appear before its figure has loaded, so its text is polled too. 240,000,000
    // bytes read as 240 MB because a megabyte is taken as a million bytes here; with 1024-based
    // units it would be about 229.
    ASSERT_TRUE(kxtest::runUntil(
        [&] {
            QQuickItem* row = kxtest::visibleInWindow(page.view(), QStringLiteral("settings-row-metered-used"));
            return row && valueText(row) == QStringLiteral("240 MB ›");
        }));
    page.settle();
    page.grab(QStringLiteral("settings_desktop_month_with_download.png"));
}

}  // namespace settings_view_test

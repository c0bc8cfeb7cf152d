// The phone download sheets as drawn: the confirmation sheet with two variants, mixed
// rows, mobile data with both buttons and a blocking verdict; the storage picker with two
// places; the two VIP invitations. Each is saved as a picture for people to look at.
#include "features/downloads/confirm_download_sheet.h"
#include "services/downloads/download_picks.h"
#include "features/downloads/download_prompts.h"
#include "features/downloads/downloads_user.h"
#include "features/downloads/storage_picker.h"
#include "features/downloads/vip_invite.h"
#include "platform/async/spawn.h"
#include "platform/router/router.h"

#include "confirm_download_samples.h"
#include "device_scope.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QQuickWindow>

using namespace kx;
using namespace kxtest;

namespace {


// Saves the picture under the test output folder.
void keepShot(QmlViewFixture& fixture, const QString& name) {
    fixture.grab(name);
}

// Six episodes chosen so that one picture shows many kinds of row: e1 is done, e2 is downloading,
// e4 has no known SDR size and e5 has no Dolby Vision. That leaves e3 to e6 to be picked.
ConfirmDownloadInputs mixedInputs() {
    ConfirmDownloadInputs in;
    in.detail = sampleTitle();
    const QString folder = QStringLiteral("/data/offline");
    for (int n = 1; n <= 6; ++n) {
        const QString id = QStringLiteral("e%1").arg(n);
        // SDR sizes grow with the number, 740 MB for e1 up to 940 MB for e6, so that rows differ
        // in the picture; e4 gets 0, meaning unknown.
        QList<EpisodeSource> sources{mkvSource(id + QStringLiteral("-sdr"), QStringLiteral("sdr"),
                                               n == 4 ? 0 : (700 + 40 * n) * 1024LL * 1024)};
        // Dolby Vision sizes are n and a half GB: 3.5 GB for e3, 4.5 GB for e4. Multiplying before
        // halving keeps the half in integer arithmetic.
        if (n != 5)
            sources << mkvSource(id + QStringLiteral("-dv"), QStringLiteral("dv"), (2 * n + 1) * sampleGb / 2);
        in.episodes << sampleEpisode(id, sources, n <= 3 ? QStringLiteral("Phần 1") : QStringLiteral("Phần 2"));
    }
    // The 12 GB suffice for the SDR selection but not for Dolby Vision, which the confirmation
    // test relies on. The card has unknown free space.
    in.locations = {samplePlace(QStringLiteral("internal"), QStringLiteral("Bộ nhớ trong"), folder, 12 * sampleGb),
                    samplePlace(QStringLiteral("sd:/sd"), QStringLiteral("Thẻ nhớ"), QStringLiteral("/sd/offline"),
                                std::nullopt)};
    in.locationId = QStringLiteral("internal");
    in.network = NetworkKind::cellular;
    in.wifiOnly = true;
    in.caps = fallbackDownloadCaps();
    in.deviceKind = DeviceKind::phone;
    in.records = {sampleRecord(QStringLiteral("e1"), OfflineStatus::completed, QStringLiteral("u1"), folder),
                  sampleRecord(QStringLiteral("e2"), OfflineStatus::downloading, QStringLiteral("u1"), folder,
                               sampleGb, sampleGb / 3)};
    in.allRecords = in.records;
    in.userId = QStringLiteral("u1");
    return in;
}

class DownloadSheetsView : public ::testing::Test {
public:
    void SetUp() override {
        // The scope is made before the view is loaded and takes the features as they are set at
        // this moment, so a test that changes them has to run SetUp again.
        scope = std::make_unique<DeviceScope>(DeviceKind::phone, false,
                                              std::vector<Override>{downloadsFeaturesProvider.overrideWithValue(features)});
        fixture = std::make_unique<QmlViewFixture>(QSize(390, 844));
        ASSERT_TRUE(fixture->load(besideTest(__FILE__, QStringLiteral("DlSheetHost.qml")))) << fixture->errors().toStdString();
        fixture->view().show();
    }
    // Runs the event loop until the item is visible and gives null when the time is up, so callers
    // check the result before using it.
    QQuickItem* waitFor(const QString& name) {
        QQuickItem* found = nullptr;
        runUntil([&] { return (found = kxtest::visibleInWindow(fixture->view(), name)) != nullptr; }, 5000);
        return found;
    }

    // Members are destroyed in reverse order, so the view goes before the scope it was loaded
    // under, and the features go last.
    DownloadsFeatures features{true, true};
    std::unique_ptr<DeviceScope> scope;
    std::unique_ptr<QmlViewFixture> fixture;
};

}  // namespace

TEST_F(DownloadSheetsView, ConfirmSheetShowsVariantsMixedRowsAndBothMeteredButtons) {
    // No actions are given because this test never submits; it ends the sheet by sending closeWith
    // itself.
    ConfirmDownloadSheetState sheet(mixedInputs(), {});
    std::shared_ptr<DownloadPrompts> prompts = scope->container().read(downloadPromptsProvider);
    bool done = false;
    std::optional<int> answer;
    // Both callbacks set done, so an error ends the wait at once. The answer then stays empty and
    // the last check fails.
    spawn(prompts->confirmSheet(fixture->root(), &sheet),
          [&](std::optional<int> value) {
              answer = value;
              done = true;
          },
          [&](std::exception_ptr) { done = true; });
    QQuickItem* primary = waitFor(QStringLiteral("confirm-download-primary"));
    ASSERT_NE(primary, nullptr);
    fixture->settle();
    EXPECT_TRUE(kxtest::visibleInWindow(fixture->view(), QStringLiteral("confirm-download-variants")) != nullptr);
    EXPECT_TRUE(kxtest::visibleInWindow(fixture->view(), QStringLiteral("confirm-download-cellular")) != nullptr);
    // Mobile data with the Wi-Fi rule on, so the primary button offers to wait.
    EXPECT_EQ(attached(primary, "Accessible.name").toString(), QStringLiteral("Tải khi có Wi-Fi"));
    keepShot(*fixture, QStringLiteral("confirm-sheet-metered.png"));

    // Tapping an episode row takes it out of the total.
    QQuickItem* row = waitFor(QStringLiteral("dl-episode-e3"));
    ASSERT_NE(row, nullptr);
    clickItem(&fixture->view(), row);
    EXPECT_FALSE(sheet.selectedIds().contains(QStringLiteral("e3")));

    // Dolby Vision for all: too big for the place, the buttons go muted.
    clickItem(&fixture->view(), waitFor(QStringLiteral("dl-variant-dv")));
    // With e3 taken out, e4 needs 4.5 GB, e6 6.5 GB and e5 about 0.9 GB in SDR, nearly 11.9 GB.
    // The unfinished e2 still needs two thirds of a GB, which brings the sum above the 12 GB free.
    ASSERT_TRUE(sheet.verdict().blocking);
    fixture->settle();
    EXPECT_FALSE(primary->property("active").toBool());
    keepShot(*fixture, QStringLiteral("confirm-sheet-blocked.png"));

    // Stands in for the end of a submission; the prompt must close and pass the number on.
    emit sheet.closeWith(0);
    ASSERT_TRUE(runUntil([&] { return done; }));
    // An empty optional is not equal to 0, so this also tells a real answer of 0 from a sheet
    // closed without one.
    EXPECT_EQ(answer, 0);
}

TEST_F(DownloadSheetsView, StoragePickerOffersTwoPlacesAndAnswersTheSelectedOne) {
    const QList<StorageLocation> places{
        samplePlace(QStringLiteral("internal"), QStringLiteral("Bộ nhớ trong"), QStringLiteral("/data/offline"),
                    58 * sampleGb + sampleGb / 4),
        samplePlace(QStringLiteral("sd:/sd"), QStringLiteral("Thẻ nhớ"), QStringLiteral("/sd/offline"),
                    3 * sampleGb + sampleGb / 2)};
    bool done = false;
    std::optional<StorageLocation> chosen;
    // The first place starts as the selected one, so an answer with the card proves that the tap
    // was taken into account.
    spawn(showStoragePicker(fixture->root(), places[0], places),
          [&](std::optional<StorageLocation> value) {
              chosen = value;
              done = true;
          },
          [&](std::exception_ptr) { done = true; });
    QQuickItem* card = waitFor(QStringLiteral("storage-option-sd:/sd"));
    ASSERT_NE(card, nullptr);
    fixture->settle();
    EXPECT_EQ(attached(card, "Accessible.name").toString(), QStringLiteral("Thẻ nhớ, Còn 3,5 GB · đủ khoảng 0 tập"));
    keepShot(*fixture, QStringLiteral("storage-picker.png"));
    clickItem(&fixture->view(), card);
    fixture->settle();
    // The options are drawn anew from the state.
    card = waitFor(QStringLiteral("storage-option-sd:/sd"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(attached(card, "Accessible.checked").toBool());
    QQuickItem* confirm = waitFor(QStringLiteral("storage-picker-confirm"));
    EXPECT_EQ(attached(confirm, "Accessible.name").toString(), QStringLiteral("Lưu ở đây và tải"));
    clickItem(&fixture->view(), confirm);
    ASSERT_TRUE(runUntil([&] { return done; }));
    // Stays empty if the picker ended without a choice or with an error, so it is checked before
    // it is read.
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, QStringLiteral("sd:/sd"));
}

TEST_F(DownloadSheetsView, VipInvitationsWithPurchaseOpenAndClosed) {
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "purchase open" : "purchase closed");
        features.purchaseOpen = open;
        // The view is taken down before its scope, the reverse of how SetUp builds them. The first
        // round does this too, because the framework has already run SetUp with the default
        // features.
        fixture.reset();
        scope.reset();
        SetUp();
        bool done = false;
        spawn(showVipInvite(ScreenContext(fixture->root(), &scope->container(), nullptr)), [&] { done = true; },
              [&](std::exception_ptr) { done = true; });
        ASSERT_TRUE(runUntil([&] { return kxtest::visibleInWindow(fixture->view(), QStringLiteral("kx-confirm-dialog")) != nullptr; }));
        fixture->settle();
        keepShot(*fixture, open ? QStringLiteral("vip-invite-open.png") : QStringLiteral("vip-invite-closed.png"));
        QObject* popup = nullptr;
        // The popup is found by its "route" property, since nothing here gives it a name; if
        // several children have one, the last is taken.
        for (QObject* child : fixture->view().contentItem()->children()) {
            if (child->metaObject()->indexOfProperty("route") >= 0)
                popup = child;
        }
        ASSERT_NE(popup, nullptr);
        // Called by name through the meta-object, because the popup is known here only as a
        // QObject.
        QMetaObject::invokeMethod(popup, "dismiss");
        // The invitation must have ended before the next round, which destroys the view and the
        // container it was given.
        ASSERT_TRUE(runUntil([&] { return done; }));
    }
}

// The phone download flow over a real settings store, offline store, queue and downloads
// service, with stand-ins for the storage places, the network kind, the dialogs and the
// sheet: where each check stops it, how a place gets chosen and saved, the snapshot the
// sheet gets, and the notice after queueing.
#include "features/downloads/confirm_download.h"

#include "core/layout/form_factor.h"
#include "core/offline/download_queue.h"
#include "core/offline/network_kind.h"
#include "core/offline/offline_item_remover.h"
#include "core/offline/offline_store.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "features/downloads/confirm_download_sheet.h"
#include "features/downloads/download_prompts.h"
#include "services/downloads/download_queue_provider.h"
#include "features/downloads/downloads_bootstrap.h"
#include "services/downloads/downloads_service.h"
#include "features/downloads/downloads_settings.h"
#include "features/downloads/downloads_user.h"
#include "features/downloads/storage_picker.h"
#include "features/downloads/vip_invite.h"
#include "platform/async/completion.h"
#include "platform/async/spawn.h"
#include "platform/router/router.h"

#include "../storage/storage_fixture.h"
#include "confirm_download_samples.h"
#include "download_queue_fakes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>

using namespace kx;
using namespace kxtest;

namespace {

// Runs showConfirmDownload from its first check to the closing notice and looks at what it asked,
// saved and queued. SetUp() builds the database, offline store, queue and service; make() hands
// them with the fakes to a provider container, and run() starts the flow on that container and
// waits for its true or false. FlowPrompts stands for the user: a test presets its answers, the
// flow consumes them, and the questions, offers and notices are kept for checking. User, features
// and database choice go in when make() runs, so they must be set before it. The saved place lives
// in the database and carries over between runs of one test.
class FlowNetworkChanges final : public NetworkKindChanges {
public:
    void cancel() override {}
};

class FlowNetwork final : public NetworkKindProvider {
public:
    NetworkKind kind = NetworkKind::wifi;
    bool fail = false;
    // The co_return makes this a coroutine, so the exception is held in the task and reaches the
    // flow where it awaits the result, not at the call itself.
    QCoro::Task<NetworkKind> current() override {
        if (fail)
            throw std::runtime_error("no monitor");
        co_return kind;
    }
    std::unique_ptr<NetworkKindChanges> changes() override { return std::make_unique<FlowNetworkChanges>(); }
};

class FlowLocator final : public StorageLocator {
public:
    // The places offered to the flow. With one entry the picker is skipped; a test adds a second
    // to make the flow ask.
    QList<StorageLocation> places;
    bool fail = false;
    mutable int lists = 0;
    QCoro::Task<QList<StorageLocation>> list() const override {
        ++lists;
        if (fail)
            throw std::runtime_error("unreadable");
        co_return places;
    }
};

// What the sheet showed when it opened.
struct SheetSeen {
    QString primary;
    QString secondary;
    QString note;
    QSet<QString> selected;
    QString locationId;
    QList<StorageLocation> locations;
    // Filled by a test that reads the database while the sheet is opening; empty means it was not
    // looked at, not that nothing was saved.
    std::optional<DownloadSettings> savedSettings;
};

// Answers from preset fields without showing any interface. The fields must be set before the flow
// reaches the matching prompt, and the recorded lists grow across runs unless a test clears them.
class FlowPrompts final : public DownloadPrompts {
public:
    struct Question {
        QString title;
        QString message;
        QString confirmLabel;
        QString cancelLabel;
    };
    QList<Question> questions;
    // The answer to each confirm dialog: true stands for the confirm button, false for the cancel
    // button.
    bool confirmAnswer = false;
    QList<QList<StorageLocation>> pickerOffers;
    std::optional<QString> pickId;  // none: the picker is dismissed
    // Runs after the offer is recorded and before the answer is given, so a test can change the
    // world while the picker is open.
    std::function<void()> onPick;
    QList<SheetSeen> sheets;
    // What the sheet does: submit (with allowCellular) or close with a fixed answer.
    std::optional<bool> submitWith = false;
    // Used when submitWith is empty. A number is the count the sheet closes with, and none means
    // it was dismissed.
    std::optional<int> sheetAnswer;
    std::function<void(ConfirmDownloadSheetState&)> beforeSubmit;
    // Called while the sheet's state is alive. It copies out what the test needs, so nothing has
    // to hold on to the sheet after the flow ends.
    std::function<SheetSeen(ConfirmDownloadSheetState&)> inspect;
    QStringList notices;
    // The action behind the last notice, kept so that a test can press its button later.
    std::function<void()> noticeAction;

    QCoro::Task<bool> confirm(QQuickItem*, QString title, QString message, QString confirmLabel,
                              QString cancelLabel) override {
        questions << Question{title, message, confirmLabel, cancelLabel};
        co_return confirmAnswer;
    }
    QCoro::Task<std::optional<StorageLocation>> pickStorage(QQuickItem*, StorageLocation current,
                                                            QList<StorageLocation> locations, QString) override {
        pickerOffers << locations;
        if (onPick)
            onPick();
        if (!pickId)
            co_return std::nullopt;
        // The preset id goes through the real picker state, so the flow receives one of the
        // offered places rather than one made up by the test.
        StoragePickerState state(locations, current, storagePickerDefaultConfirm);
        state.select(*pickId);
        co_return state.selected();
    }
    QCoro::Task<std::optional<int>> confirmSheet(QQuickItem*, ConfirmDownloadSheetState* sheet) override {
        sheets << (inspect ? inspect(*sheet) : SheetSeen{});
        // Without a submit value the sheet's own logic is bypassed: nothing is queued and the
        // preset answer goes straight back.
        if (!submitWith)
            co_return sheetAnswer;
        if (beforeSubmit)
            beforeSubmit(*sheet);
        std::optional<int> closedWith;
        auto closed = Completion::make();
        // Connected before submit(), because the sheet could close during that call and the signal
        // would be missed. The count is written into this coroutine's frame, which stays alive
        // while it waits for the completion.
        QObject::connect(sheet, &ConfirmDownloadSheetState::closeWith, sheet, [&closedWith, closed](int count) {
            closedWith = count;
            closed->complete();
        });
        sheet->submit(*submitWith);
        co_await *closed;
        co_return closedWith;
    }
    void notice(QQuickItem*, QString text, QString actionLabel, std::function<void()> onAction) override {
        // Text and button label are joined into one string, so a single comparison covers both, as
        // in "Đã thêm 2 tập vào hàng đợi tải [Xem]".
        notices << text + QStringLiteral(" [") + actionLabel + QStringLiteral("]");
        noticeAction = std::move(onAction);
    }
};

RoutePage flowPage(const RouteState& state) {
    return RoutePage{QUrl(QStringLiteral("test:page")), {{QStringLiteral("location"), state.location}}};
}

RouterConfig flowRoutes() {
    RouterConfig config;
    // The start page and the three places the flow can lead to: sign-in, buying VIP and the
    // downloads list. Another path would land on the error page, and the location checks would
    // show it.
    for (const char* path : {"/", "/dang-nhap", "/mua-vip", "/da-tai"})
        config.routes.push_back(Route::page(QString::fromLatin1(path), flowPage));
    config.errorPage = [](const RouteError&) { return RoutePage{QUrl(QStringLiteral("test:error")), {}}; };
    return config;
}

}  // namespace

class ConfirmDownloadFlowTest : public StorageTest {
public:
    void SetUp() override {
        // The base class goes first, since opening the database below uses the folders it
        // provides.
        StorageTest::SetUp();
        db = AppDatabase::open(folders);
        store = OfflineStore::create(db);
        network = std::make_shared<FlowNetwork>();
        // The factory reads the store from the fixture when a task is made, so the fixture has to
        // outlive the queue's use of it.
        DownloadTaskFactory factory = [this](const QString& id) -> std::shared_ptr<QueueDownloadTask> {
            return std::make_shared<HeldDownloadTask>(store, id);
        };
        // The queue sees a steady Wi-Fi of its own; the flow reads `network`.
        queue = DownloadQueue::create(store, factory, std::make_shared<FlowNetwork>(),
                                      std::make_shared<OfflineItemRemover>(store), true);
        service = std::make_shared<DownloadsService>(store, queue, nullptr);
        internal = files.filePath(QStringLiteral("app/offline"));
        card = files.filePath(QStringLiteral("card/offline"));
        // One roomy place is the default, so tests that are not about choosing a place get to the
        // sheet without a picker.
        locator->places = {samplePlace(QStringLiteral("internal"), QStringLiteral("Bộ nhớ trong"), internal,
                                       50 * sampleGb)};
        prompts->inspect = [](ConfirmDownloadSheetState& sheet) {
            // The fields are filled by position. Saved settings stay empty here because reading
            // them needs a database round trip that few tests want.
            return SheetSeen{sheet.primaryLabel(), sheet.secondaryLabel(), sheet.networkNote(), sheet.selectedIds(),
                             sheet.selectedLocationId(), {}, std::nullopt};
        };
    }
    void TearDown() override {
        // Shuts down from the top: the container lets go of the objects it was given, the queue
        // stops before the store it writes to, and the database closes last. Closing the database
        // earlier would leave the queue and store working on a closed one.
        container.reset();
        // Something else may have disposed the queue already, so it is disposed here just when
        // that has not happened.
        if (!queue->isDisposed())
            await(queue->dispose());
        service.reset();
        store->dispose();
        db->close();
    }

    // Builds a new container in place of the old one, taking the fixture's fields as they are now.
    // Changing user, features or settingsDb afterwards needs another call.
    ProviderContainer& make() {
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            databaseFoldersProvider.overrideWithValue(folders),
            appDatabaseProvider.overrideWithValue(settingsDb ? settingsDb : db),
            offlineStoreProvider.overrideWithValue(store),
            downloadQueueProvider.overrideWithValue(queue),
            downloadsServiceProvider.overrideWithValue(service),
            downloadsBootstrapProvider.overrideWithValue(std::shared_ptr<DownloadsBootstrap>()),
            downloadsUserProvider.overrideWithValue(user),
            downloadsFeaturesProvider.overrideWithValue(features),
            storageLocatorProvider.overrideWithValue(std::shared_ptr<StorageLocator>(locator)),
            networkKindProvider.overrideWithValue(std::shared_ptr<NetworkKindProvider>(network)),
            downloadPromptsProvider.overrideWithValue(std::shared_ptr<DownloadPrompts>(prompts)),
            deviceKindProvider.overrideWithValue(DeviceKind::desktop),
        });
        return *container;
    }

    bool run(QList<Episode> episodes = {}) {
        // An existing container is reused, so a second run in the same test meets the same
        // providers. Tests that change an override call make() themselves.
        if (!container)
            make();
        if (episodes.isEmpty())
            episodes = {sampleEpisode(QStringLiteral("e1"), {mkvSource(QStringLiteral("e1-sdr"), QStringLiteral("sdr"), sampleGb)}),
                        sampleEpisode(QStringLiteral("e2"), {mkvSource(QStringLiteral("e2-sdr"), QStringLiteral("sdr"), sampleGb)})};
        return await(showConfirmDownload(ScreenContext(&page, container.get(), &router), sampleTitle(), episodes));
    }
    // Reads through a settings store of its own, so it shows what reached the database and not
    // what a provider may be holding. It looks at `db` even when settingsDb is set.
    DownloadSettings saved() { return await(DownloadSettingsStore(db).read()); }

    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<AppDatabase> settingsDb;  // none: the download settings live in `db`
    std::shared_ptr<OfflineStore> store;
    std::shared_ptr<FlowNetwork> network;
    std::shared_ptr<DownloadQueue> queue;
    std::shared_ptr<DownloadsService> service;
    std::shared_ptr<FlowLocator> locator = std::make_shared<FlowLocator>();
    std::shared_ptr<FlowPrompts> prompts = std::make_shared<FlowPrompts>();
    // The default user passes the account checks: a known id with VIP, which is the second value.
    std::optional<DownloadsUser> user = DownloadsUser{QStringLiteral("u1"), true};
    DownloadsFeatures features;
    QTemporaryDir files;
    QString internal;
    QString card;
    // The screen the flow is tied to. It lives as long as the fixture, so a flow started by run()
    // does not lose it halfway.
    QQuickItem page;
    Router router{flowRoutes()};
    std::unique_ptr<ProviderContainer> container;
};

TEST_F(ConfirmDownloadFlowTest, EachCheckStopsTheFlowWithItsAnswer) {
    // One situation and its expected outcome. `route` is where the router must stand afterwards,
    // the four texts belong to the single dialog, and an empty title means no dialog may appear.
    struct Case {
        const char* name;
        std::optional<DownloadsUser> user;
        DownloadsFeatures features;
        bool confirm;
        bool failPlaces;
        QString route;
        QString title;
        QString message;
        QString confirmLabel;
        QString cancelLabel;
    };
    const DownloadsUser vip{QStringLiteral("u1"), true};
    const DownloadsUser plain{QStringLiteral("u1"), false};
    const QString purchaseClosed =
        QStringLiteral("Tải phim về xem offline chỉ dành cho tài khoản VIP. Mua VIP trong app sắp mở.");
    // In the features pair the first value allows downloads and the second opens VIP purchase. The
    // two "purchase open" rows differ in the answer alone: confirming leads to "/mua-vip",
    // declining stays on "/". With purchase closed, confirming stays on "/" as well, because that
    // button just acknowledges. A user with an empty id gets the same message as an offline
    // session.
    const Case cases[] = {
        {"signed out", std::nullopt, {}, false, false, QStringLiteral("/dang-nhap"), {}, {}, {}, {}},
        {"downloads off", vip, {false, true}, true, false, QStringLiteral("/"),
         QStringLiteral("Tải offline đang tạm tắt"),
         QStringLiteral("Máy chủ đang tạm tắt tải phim về máy. Bạn vẫn xem được các tập đã tải và xem trực tuyến."),
         QStringLiteral("Đã hiểu"), QStringLiteral("Đóng")},
        {"not VIP, purchase open", plain, {true, true}, true, false, QStringLiteral("/mua-vip"),
         QStringLiteral("Cần VIP để tải phim"), QStringLiteral("Tải phim về xem offline chỉ dành cho tài khoản VIP."),
         QStringLiteral("Mua VIP"), QStringLiteral("Để sau")},
        {"not VIP, purchase open, later", plain, {true, true}, false, false, QStringLiteral("/"),
         QStringLiteral("Cần VIP để tải phim"), QStringLiteral("Tải phim về xem offline chỉ dành cho tài khoản VIP."),
         QStringLiteral("Mua VIP"), QStringLiteral("Để sau")},
        {"not VIP, purchase closed", plain, {true, false}, true, false, QStringLiteral("/"),
         QStringLiteral("Cần VIP để tải phim"), purchaseClosed, QStringLiteral("Đã hiểu"), QStringLiteral("Đóng")},
        {"offline session", DownloadsUser{QStringLiteral("u1"), true, std::nullopt, true}, {}, true, false,
         QStringLiteral("/"), QStringLiteral("Cần có mạng để tải"),
         QStringLiteral("App chưa kết nối được máy chủ. Hãy kiểm tra mạng rồi thử lại."), QStringLiteral("Đã hiểu"),
         QStringLiteral("Đóng")},
        {"nobody known", DownloadsUser{QString(), true}, {}, true, false, QStringLiteral("/"),
         QStringLiteral("Cần có mạng để tải"),
         QStringLiteral("App chưa kết nối được máy chủ. Hãy kiểm tra mạng rồi thử lại."), QStringLiteral("Đã hiểu"),
         QStringLiteral("Đóng")},
        {"places unreadable", vip, {}, true, true, QStringLiteral("/"), QStringLiteral("Không mở được nơi lưu"),
         QStringLiteral("Không đọc được bộ nhớ của máy. Thử lại sau."), QStringLiteral("Đã hiểu"),
         QStringLiteral("Đóng")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from "/", so a redirect made by the case before cannot pass for this
        // one's result.
        router.go(QStringLiteral("/"));
        user = c.user;
        features = c.features;
        locator->fail = c.failPlaces;
        prompts->questions.clear();
        prompts->sheets.clear();
        prompts->confirmAnswer = c.confirm;
        // run() would keep the container of the previous case with its old user and features, so a
        // new one is made each time.
        make();
        EXPECT_FALSE(run());
        EXPECT_EQ(router.location(), c.route);
        EXPECT_TRUE(prompts->sheets.isEmpty());
        // The signed-out case goes to the sign-in page without a word, so there is no dialog text
        // to compare.
        if (c.title.isEmpty()) {
            EXPECT_TRUE(prompts->questions.isEmpty());
            continue;
        }
        ASSERT_EQ(prompts->questions.size(), 1);
        EXPECT_EQ(prompts->questions[0].title, c.title);
        EXPECT_EQ(prompts->questions[0].message, c.message);
        EXPECT_EQ(prompts->questions[0].confirmLabel, c.confirmLabel);
        EXPECT_EQ(prompts->questions[0].cancelLabel, c.cancelLabel);
    }
}

TEST_F(ConfirmDownloadFlowTest, ASinglePlaceIsSavedBeforeTheSheetOpens) {
    prompts->submitWith.reset();  // the sheet is dismissed
    prompts->inspect = [this](ConfirmDownloadSheetState& sheet) {
        SheetSeen seen;
        seen.locationId = sheet.selectedLocationId();
        // Reading the database from inside the sheet prompt proves the order: the place is already
        // written at this point, even though the sheet is then dismissed.
        seen.savedSettings = saved();
        return seen;
    };
    EXPECT_FALSE(run());
    EXPECT_TRUE(prompts->pickerOffers.isEmpty());
    ASSERT_EQ(prompts->sheets.size(), 1);
    EXPECT_EQ(prompts->sheets[0].locationId, QStringLiteral("internal"));
    ASSERT_TRUE(prompts->sheets[0].savedSettings);
    EXPECT_EQ(prompts->sheets[0].savedSettings->dir, internal);
    EXPECT_EQ(prompts->sheets[0].savedSettings->storageId, QStringLiteral("internal"));
    EXPECT_TRUE(prompts->notices.isEmpty());
}

TEST_F(ConfirmDownloadFlowTest, TwoPlacesAskFirstAndADismissedPickerEndsTheFlow) {
    // Half a sampleGb on top of three gives the "3,5 GB" in the picker's line, which it counts as
    // room for about 0 episodes.
    locator->places << samplePlace(QStringLiteral("sd:/card"), QStringLiteral("Thẻ nhớ"), card,
                                   3 * sampleGb + sampleGb / 2);
    prompts->pickId.reset();
    EXPECT_FALSE(run());
    ASSERT_EQ(prompts->pickerOffers.size(), 1);
    EXPECT_EQ(prompts->pickerOffers[0].size(), 2);
    EXPECT_EQ(storagePickerSub(prompts->pickerOffers[0][1]), QStringLiteral("Còn 3,5 GB · đủ khoảng 0 tập"));
    EXPECT_TRUE(prompts->sheets.isEmpty());
    // Dismissing the picker must leave no choice behind, or the next run would skip the question.
    EXPECT_EQ(saved().dir, std::nullopt);

    // Picking the card saves it and the sheet starts there; the next run asks no more.
    prompts->pickId = QStringLiteral("sd:/card");
    prompts->submitWith.reset();
    EXPECT_FALSE(run());
    ASSERT_EQ(prompts->sheets.size(), 1);
    EXPECT_EQ(prompts->sheets[0].locationId, QStringLiteral("sd:/card"));
    EXPECT_EQ(saved().dir, card);
    EXPECT_FALSE(run());
    // Three runs, two offers: the first was dismissed, the second picked the card and the third
    // found it saved. The sheet opened in the last two, so it is counted twice as well.
    EXPECT_EQ(prompts->pickerOffers.size(), 2);
    EXPECT_EQ(prompts->sheets.size(), 2);
}

TEST_F(ConfirmDownloadFlowTest, APlaceThatCannotBeSavedEndsTheFlowWithTheStorageMessage) {
    QTemporaryDir other;
    // The settings get a database of their own, so closing it breaks the saving of the place and
    // leaves the store and queue on `db` intact.
    settingsDb = AppDatabase::open(DatabaseFolders{other.filePath(QStringLiteral("support")), QString()});
    locator->places << samplePlace(QStringLiteral("sd:/card"), QStringLiteral("Thẻ nhớ"), card, 20 * sampleGb);
    prompts->pickId = QStringLiteral("sd:/card");
    // Closed while the picker is open: the flow gets as far as offering the places, and the write
    // that follows the choice fails.
    prompts->onPick = [this] { settingsDb->close(); };
    EXPECT_FALSE(run());
    EXPECT_TRUE(prompts->sheets.isEmpty());
    ASSERT_EQ(prompts->questions.size(), 1);
    EXPECT_EQ(prompts->questions[0].title, QStringLiteral("Không mở được nơi lưu"));
    // The container holds this database too, so it goes first. Both must be gone before the
    // temporary folder is removed at the end of the test.
    container.reset();
    settingsDb.reset();
}

TEST_F(ConfirmDownloadFlowTest, QueuedEpisodesBringANoticeThatLeadsToTheDownloads) {
    network->kind = NetworkKind::cellular;
    // The sheet submits with the default false, which means without mobile data. Waiting for Wi-Fi
    // still counts as queued, so the flow answers true.
    EXPECT_TRUE(run());
    ASSERT_EQ(prompts->sheets.size(), 1);
    EXPECT_EQ(prompts->sheets[0].primary, QStringLiteral("Tải khi có Wi-Fi"));
    EXPECT_EQ(prompts->sheets[0].secondary, QStringLiteral("Tải ngay bằng dữ liệu di động (tốn 2,0 GB)"));
    const QList<OfflineItem> records = await(store->all());
    ASSERT_EQ(records.size(), 2);
    for (const OfflineItem& item : records) {
        // The records must carry the chosen folder and the user's id, since a later flow tells one
        // user's downloads from another's by them.
        EXPECT_EQ(item.dirPath, internal);
        EXPECT_EQ(item.meta.value(QStringLiteral("userId")).toString(), QStringLiteral("u1"));
    }
    EXPECT_EQ(prompts->notices, QStringList{"Đã thêm 2 tập vào hàng đợi tải [Xem]"});
    ASSERT_TRUE(prompts->noticeAction);
    // Pressing the notice's button is a separate step after the flow has ended, and it still has
    // to reach the router.
    prompts->noticeAction();
    EXPECT_EQ(router.location(), QStringLiteral("/da-tai"));
}

TEST_F(ConfirmDownloadFlowTest, NothingQueuedOrDismissedShowsNoNotice) {
    // Zero is a sheet that closed without queueing anything, and none is a dismissed sheet. The
    // flow must treat both as false.
    for (const std::optional<int> answer : {std::optional<int>(0), std::optional<int>()}) {
        prompts->submitWith.reset();
        prompts->sheetAnswer = answer;
        EXPECT_FALSE(run());
    }
    EXPECT_EQ(prompts->sheets.size(), 2);
    EXPECT_TRUE(prompts->notices.isEmpty());
}

TEST_F(ConfirmDownloadFlowTest, TheSheetSeesOnlyTheUsersOwnRecordsAsDoneButEveryonesAsPending) {
    // The first episode was finished by another user, so it is still offered to u1. The second was
    // finished by u1 and drops out of the selection.
    await(store->put(sampleRecord(QStringLiteral("e1"), OfflineStatus::completed, QStringLiteral("u2"), internal,
                                  sampleGb, sampleGb)));
    await(store->put(sampleRecord(QStringLiteral("e2"), OfflineStatus::completed, QStringLiteral("u1"), internal,
                                  sampleGb, sampleGb)));
    // Another user's unfinished download still takes up space in the folder: 4 sampleGb in total
    // less 1 already there leaves 3 pending. The two completed records add 1 - 1 = 0 each.
    await(store->put(sampleRecord(QStringLiteral("x"), OfflineStatus::paused, QStringLiteral("u2"), internal,
                                  4 * sampleGb, sampleGb)));
    // Starts at a value no folder can have, so the check below fails if the sheet was not
    // inspected.
    qint64 pending = -1;
    prompts->inspect = [&pending, this](ConfirmDownloadSheetState& sheet) {
        pending = sheet.pendingIn(internal);
        SheetSeen seen;
        seen.selected = sheet.selectedIds();
        return seen;
    };
    prompts->submitWith.reset();
    EXPECT_FALSE(run());
    ASSERT_EQ(prompts->sheets.size(), 1);
    EXPECT_EQ(prompts->sheets[0].selected, QSet<QString>{"e1"});
    EXPECT_EQ(pending, 3 * sampleGb);
}

TEST_F(ConfirmDownloadFlowTest, AnUnreadableNetworkCountsAsMeteredAndADesktopFolderIsLeftAlone) {
    // A narrow desktop window reaches this flow with the desktop's folder saved: the
    // episodes go to the place, and the desktop folder stays the saved one.
    const QString desktopFolder = files.filePath(QStringLiteral("Phim tải về"));
    await(DownloadSettingsStore(db).write(DownloadSettings{desktopFolder, QStringLiteral("win-folder"), std::nullopt}));
    // The network question now throws. The flow must carry on with the labels it uses for mobile
    // data, not stop or assume Wi-Fi.
    network->fail = true;
    EXPECT_TRUE(run());
    ASSERT_EQ(prompts->sheets.size(), 1);
    EXPECT_EQ(prompts->sheets[0].primary, QStringLiteral("Tải khi có Wi-Fi"));
    EXPECT_FALSE(prompts->sheets[0].secondary.isEmpty());
    for (const OfflineItem& item : await(store->all()))
        EXPECT_EQ(item.dirPath, internal);
    // The files went to the phone-style place while the saved folder and its id are unchanged, so
    // the desktop setting survives a download made from this flow.
    EXPECT_EQ(saved().dir, desktopFolder);
    EXPECT_EQ(saved().storageId, QStringLiteral("win-folder"));
}

TEST_F(ConfirmDownloadFlowTest, AScreenGoneWhileAskingEndsTheFlowQuietly) {
    locator->places << samplePlace(QStringLiteral("sd:/card"), QStringLiteral("Thẻ nhớ"), card, 20 * sampleGb);
    // A screen of its own that can be destroyed during the flow, which the fixture's `page` member
    // cannot.
    auto gone = std::make_unique<QQuickItem>();
    make();
    prompts->pickId = QStringLiteral("sd:/card");
    bool done = false;
    // Starts as true, so the false expected at the end has to come from the flow itself.
    bool answer = true;
    // The picker answers only after the screen is gone.
    class LatePrompts final : public DownloadPrompts {
    public:
        std::unique_ptr<QQuickItem>* screen = nullptr;
        std::shared_ptr<FlowPrompts> inner;
        int sheets = 0;
        QCoro::Task<bool> confirm(QQuickItem* c, QString t, QString m, QString a, QString b) override {
            return inner->confirm(c, t, m, a, b);
        }
        QCoro::Task<std::optional<StorageLocation>> pickStorage(QQuickItem* c, StorageLocation cur,
                                                                QList<StorageLocation> all, QString label) override {
            // Destroys the screen before the answer is made. The item pointer passed on is dead
            // from here; that is harmless because the inner fake ignores it.
            screen->reset();
            return inner->pickStorage(c, cur, all, label);
        }
        QCoro::Task<std::optional<int>> confirmSheet(QQuickItem*, ConfirmDownloadSheetState*) override {
            // Counts any sheet opened after the screen has gone, and answers 1 so that such a run
            // would also end as true.
            ++sheets;
            co_return 1;
        }
        void notice(QQuickItem*, QString, QString, std::function<void()>) override {}
    };
    auto late = std::make_shared<LatePrompts>();
    late->screen = &gone;
    late->inner = prompts;
    // The same overrides as make(), with the late prompts in place of the usual ones. make() has
    // no way to swap them, so the container is built by hand.
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        databaseFoldersProvider.overrideWithValue(folders), appDatabaseProvider.overrideWithValue(db),
        offlineStoreProvider.overrideWithValue(store), downloadQueueProvider.overrideWithValue(queue),
        downloadsServiceProvider.overrideWithValue(service),
        downloadsBootstrapProvider.overrideWithValue(std::shared_ptr<DownloadsBootstrap>()),
        downloadsUserProvider.overrideWithValue(user), downloadsFeaturesProvider.overrideWithValue(features),
        storageLocatorProvider.overrideWithValue(std::shared_ptr<StorageLocator>(locator)),
        networkKindProvider.overrideWithValue(std::shared_ptr<NetworkKindProvider>(network)),
        downloadPromptsProvider.overrideWithValue(std::shared_ptr<DownloadPrompts>(late)),
        deviceKindProvider.overrideWithValue(DeviceKind::desktop)});
    // The callbacks write to locals of this test, so it waits for `done` before going on. An
    // exception sets `done` too but leaves `answer` true, and the check after the wait then fails.
    spawn(showConfirmDownload(ScreenContext(gone.get(), container.get(), &router), sampleTitle(),
                              {sampleEpisode(QStringLiteral("e1"), {mkvSource(QStringLiteral("e1-sdr"),
                                                                               QStringLiteral("sdr"), sampleGb)})}),
          [&](bool value) {
              answer = value;
              done = true;
          },
          [&](std::exception_ptr) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_FALSE(answer);
    EXPECT_EQ(late->sheets, 0);
    // The card was picked, but too late: with the screen gone the flow must not save the choice
    // either.
    EXPECT_EQ(saved().dir, std::nullopt);
}

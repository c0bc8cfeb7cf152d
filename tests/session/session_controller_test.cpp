// The session controller against the stand-in service: start-up outcomes, the token race,
// the offline session and its reconnect watch, sign-in and sign-out with the per-user
// clean-up, and the in-place updates.
#include "../auth/auth_repository_fixture.h"
#include "../storage/storage_fixture.h"
#include "core/netquality/network_info_providers.h"
#include "core/netquality/network_info_source.h"
#include "core/network/token_store.h"
#include "core/session/resuming_session.h"
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "services/session/auth_providers.h"
#include "services/session/session_cache.h"
#include "services/session/session_check_gate.h"
#include "services/session/session_controller.h"
#include "services/session/user_data_cleanup.h"

#include <QPointer>
#include <QTemporaryDir>

using namespace kx;
using kxtest::await;

namespace {

// A change stream the test drives; it knows whether it was cancelled.
class DrivenChanges : public NetworkInfoChanges {
public:
    // Cancelling sets a flag and leaves the object alone, so listening() can tell a cancelled
    // stream from a live one.
    void cancel() override { cancelled = true; }
    bool cancelled = false;
};

// A network source whose change streams the test keeps hold of.
class DrivenNetworkSource : public NetworkInfoSource {
public:
    // The answer stays wifi whatever emitChange() sent: a test's network changes travel through
    // the streams alone.
    QCoro::Task<NetworkInfo> current() const override { co_return NetworkInfo{NetKind::wifi, false}; }
    // The caller owns the stream; the source keeps a QPointer, which turns null once the caller
    // destroys it. The pointer is noted before the return hands the ownership over.
    std::unique_ptr<NetworkInfoChanges> changes() const override {
        auto stream = std::make_unique<DrivenChanges>();
        streams.append(stream.get());
        return stream;
    }
    // The newest stream nobody cancelled; null when there is none.
    DrivenChanges* listening() const {
        for (auto it = streams.crbegin(); it != streams.crend(); ++it) {
            // The null check comes first, because a destroyed stream leaves an empty QPointer in
            // the list.
            if (*it && !(*it)->cancelled)
                return it->data();
        }
        return nullptr;
    }
    // Without a live stream this does nothing, so a test that relies on the change first asserts
    // that listening() is not null.
    void emitChange(NetKind kind) const {
        if (DrivenChanges* stream = listening())
            emit stream->changed(NetworkInfo{kind, false});
    }
    // Mutable because changes() is const in the interface and still has to record the stream it
    // made.
    mutable QList<QPointer<DrivenChanges>> streams;
};

// Runs the real controller in a provider container whose token store, repository, database and
// network source are replaced by the fixture's own. The start-up check begins once the controller
// is read or listened to, so stored tokens, cached sessions, scripted replies and extra overrides
// have to be in place before started() or the first listen. Tests then compare the published state
// with the requests sent, the rows left and the number of hook runs.
class SessionControllerTest : public kxtest::AuthRepositoryTest {
protected:
    void SetUp() override {
        AuthRepositoryTest::SetUp();
        // A fatal check, since the database opened below lives in this folder.
        ASSERT_TRUE(m_tmp.isValid());
        // Test mode points QStandardPaths at separate test locations, away from the user's own
        // data.
        QStandardPaths::setTestModeEnabled(true);
        folders.support = m_tmp.filePath(QStringLiteral("support"));
        db = AppDatabase::open(folders);
        network = std::make_shared<DrivenNetworkSource>();
    }

    // The container goes first: its providers hold the token store and repository that the base
    // fixture then takes down.
    void TearDown() override {
        container.reset();
        AuthRepositoryTest::TearDown();
    }

    // Builds a fresh container in place of an earlier one and sets the hook count back to zero.
    // The caller's extra overrides, such as a closed gate, join the standard ones before the
    // container exists.
    void startContainer(std::vector<Override> more = {}) {
        std::vector<Override> overrides{
            tokenStoreProvider.overrideWithValue(tokens),
            authRepositoryProvider.overrideWithValue(repository),
            appDatabaseProvider.overrideWithValue(db),
            networkInfoSourceProvider.overrideWithValue(std::shared_ptr<NetworkInfoSource>(network)),
        };
        overrides.insert(overrides.end(), more.begin(), more.end());
        container = std::make_unique<ProviderContainer>(std::move(overrides));
        *hookRuns = 0;
        // The count is shared, not read through the fixture: a clean-up that a test
        // started may still be running its hooks after that test's fixture is gone.
        cleanup()->registerHook(QStringLiteral("offline-downloads"), [runs = hookRuns]() -> QCoro::Task<> {
            ++*runs;
            co_return;
        });
    }

    // Starts the controller and waits for its first state.
    SessionState started() {
        // A container that the test already started with its own overrides is kept.
        if (!container)
            startContainer();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(kxtest::runUntil([&] { return container->read(sessionControllerProvider).hasValue(); }));
        return container->read(sessionControllerProvider).value();
    }
    // Needs a state that has already arrived, so call it after started().
    SessionState current() { return container->read(sessionControllerProvider).value(); }
    SessionController& controller() { return container->notifier(sessionControllerProvider); }
    std::shared_ptr<UserDataCleanup> cleanup() { return container->read(userDataCleanupProvider); }
    std::shared_ptr<SessionCache> cache() { return container->read(sessionCacheProvider); }

    // The number of session checks that reached the service, which the tests use to prove that a
    // check was or was not made.
    int meCalls() const { return sentTo(QStringLiteral("/auth/me")).size(); }
    // With a count of 1 the next call gets the service's own answer again, which the reconnect
    // test uses to come back online. The default keeps the reply in force, as the token race needs
    // for its two checks.
    void scriptMe(devservice::DevReply reply, int times = -1) {
        service->script("GET", QStringLiteral("/api/v1/auth/me"), std::move(reply), times);
    }
    // Reads the database file itself rather than asking AppDatabase, so it shows what is really
    // left on disk.
    QStringList userRows() {
        QStringList keys;
        for (const auto& entry : kxtest::rawEntries(kx::joinPath(folders.support, kx::databaseFileName))) {
            if (kvkeys::isUserScoped(entry.key))
                keys << entry.key;
        }
        return keys;
    }
    // Plays the part of an earlier launch. It writes through a cache of its own over the same
    // database, so it works before a container exists.
    void cacheSession(const QString& userId) {
        CachedSession cached;
        cached.user.id = userId;
        cached.user.name = QStringLiteral("Người cũ");
        cached.vip.isVip = true;
        cached.deviceRowId = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa");
        await(std::make_shared<SessionCache>(db)->write(cached));
    }

    kx::DatabaseFolders folders;
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<DrivenNetworkSource> network;
    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<int> hookRuns = std::make_shared<int>(0);

private:
    QTemporaryDir m_tmp;
};

// The container registers a hook for "offline-downloads" alone. The pending key planted here
// therefore has no hook to run and has to wait among the deferred ones. Without tokens there is
// nothing to check, hence no call.
TEST_F(SessionControllerTest, WithoutTokensStartsSignedOutAndDefersPendingHooks) {
    await(db->setValue(kvkeys::cleanupPending, QStringLiteral(R"(["notifications-background-poll"])")));
    const SessionState state = started();
    EXPECT_EQ(state, SessionState(SignedOut::atStartUp()));
    EXPECT_EQ(meCalls(), 0);
    EXPECT_TRUE(cleanup()->deferredKeys().contains(QStringLiteral("notifications-background-poll")));
}

TEST_F(SessionControllerTest, ConfirmedSessionIsOnlineAndCached) {
    signIn();
    const SessionState state = started();
    const auto* in = std::get_if<SignedIn>(&state);
    ASSERT_TRUE(in);
    EXPECT_FALSE(in->offline);
    EXPECT_FALSE(in->user.id.isEmpty());
    EXPECT_TRUE(in->deviceRowId.has_value());
    const auto cached = await(cache()->read());
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->user, in->user);
    // The user's id is also kept in a row of its own, which an offline start without a cached
    // session falls back on.
    EXPECT_EQ(await(db->getValue(kvkeys::authLastUser)), in->user.id);
    // The watch serves offline sessions; a confirmed one has nothing to wait for.
    EXPECT_FALSE(controller().isWatchingNetwork());
}

// Pages may ask for the user's lists while a stored session's check runs: the session
// tells its token for that while, and nothing when no session was stored.
TEST_F(SessionControllerTest, AStoredSessionIsToldAsResumingOnlyWhileItsCheckRuns) {
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "stored session" : "no session");
        // The old container goes before the tokens change, so that its controller does not react
        // to them.
        container.reset();
        if (stored)
            signIn();
        else
            await(tokens->clear());
        startContainer();
        std::vector<std::optional<QString>> told;
        // The listener has to be in place before started(), because the token is told only while
        // the check runs.
        auto listening = container->listen(
            resumingSessionProvider, [&told](const std::optional<QString>& token) { told.push_back(token); });
        started();
        if (stored) {
            // Two notices are expected: the access token when the check begins and an empty value
            // when it ends.
            ASSERT_EQ(told.size(), 2u);
            EXPECT_EQ(told[0], tokens->cached()->accessToken);
            EXPECT_EQ(told[1], std::nullopt);
        } else {
            EXPECT_TRUE(told.empty());
        }
    }
}

// A stored session's check waits for the gate (the app's configuration): before it the
// service's address and trust are only the defaults.
TEST_F(SessionControllerTest, AStoredSessionIsCheckedOnlyOnceTheGateOpens) {
    signIn();
    const auto gate = Completion::make();
    startContainer({sessionCheckGateProvider.overrideWithValue(gate)});
    // Listening starts the controller without waiting for a result. started() would not do here,
    // as it waits for a state that cannot come while the gate is closed.
    auto watching = container->listen(sessionControllerProvider, [](const AsyncValue<SessionState>&) {});
    // Gives a check that ignored the gate time to show up in the count.
    kxtest::runFor(200);
    EXPECT_EQ(meCalls(), 0);
    EXPECT_TRUE(container->read(sessionControllerProvider).isLoading());
    // A session that still waits at the gate is not told as resuming; that begins with the check
    // itself.
    EXPECT_EQ(container->read(resumingSessionProvider), std::nullopt);

    gate->complete();
    const SessionState state = started();
    EXPECT_EQ(meCalls(), 1);
    EXPECT_TRUE(std::holds_alternative<SignedIn>(state));
}

// A 500 says nothing about the session, so the tokens stay and the cached user and VIP status are
// shown as offline. lastUserId stays empty because the cached user has an id of its own.
TEST_F(SessionControllerTest, UnreachableServiceGivesAnOfflineSession) {
    signIn();
    cacheSession(QStringLiteral("u-cached"));
    scriptMe(devservice::DevReply::error(500, QStringLiteral("INTERNAL"), QStringLiteral("lỗi")));
    const SessionState state = started();
    const auto* in = std::get_if<SignedIn>(&state);
    ASSERT_TRUE(in);
    EXPECT_TRUE(in->offline);
    EXPECT_EQ(in->user.id, QStringLiteral("u-cached"));
    EXPECT_TRUE(in->vip.isVip);
    EXPECT_FALSE(in->lastUserId);
    EXPECT_TRUE(tokens->cached().has_value());
    EXPECT_TRUE(controller().isWatchingNetwork());
}

TEST_F(SessionControllerTest, OfflineWithoutCacheIsTheEmptyUserWithTheLastUserId) {
    signIn();
    await(db->setValue(kvkeys::authLastUser, QStringLiteral("u-last")));
    scriptMe(devservice::DevReply::error(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("bảo trì")));
    const SessionState state = started();
    ASSERT_TRUE(std::holds_alternative<SignedIn>(state));
    // Comparing the whole value also pins the other members to their defaults: no user, no VIP
    // status and no device row.
    EXPECT_EQ(std::get<SignedIn>(state), (SignedIn{.offline = true, .lastUserId = QStringLiteral("u-last")}));
}

// Unlike a 500, these two answers are verdicts on the session: the state becomes signed out with
// the matching reason, and both the tokens and the user's rows go.
TEST_F(SessionControllerTest, RefusedSessionsSignOutAndWipeTheUsersRows) {
    struct Case {
        const char* name;
        int status;
        const char* code;
        SignedOut expected;
    };
    const std::vector<Case> cases{
        {"revoked", 401, "SESSION_REVOKED", SignedOut::revoked()},
        {"locked", 403, "ACCOUNT_LOCKED", SignedOut::locked()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rounds must not mix: the last controller is dropped before new tokens are stored, and
        // the last refusal, scripted without a count, is cleared.
        container.reset();
        service->clearScripts();
        signIn();
        cacheSession(QStringLiteral("u-cached"));
        // A row besides the cached session, so that the check below covers the wider wipe and not
        // just the cache.
        await(db->setValue(kvkeys::userSearchRecent, QStringLiteral("[]")));
        scriptMe(devservice::DevReply::error(c.status, QString::fromLatin1(c.code), QStringLiteral("không")));
        const SessionState state = started();
        EXPECT_EQ(state, SessionState(c.expected));
        EXPECT_EQ(userRows(), QStringList());
        EXPECT_FALSE(tokens->cached().has_value());
    }
    EXPECT_EQ(SignedOut::revoked().message, QStringLiteral("Phiên đăng nhập đã kết thúc trên thiết bị này"));
}

// A check that fails with a token that has since been replaced is repeated with the new one, but
// just once. Here the pair changes during both checks: the count stops at 2, the session ends
// offline, and the newest pair is still stored.
TEST_F(SessionControllerTest, ATokenReplacedDuringTheCheckEarnsOneMoreCheckOnly) {
    signIn();
    devservice::DevReply slow = devservice::DevReply::error(500, QStringLiteral("INTERNAL"), QStringLiteral("lỗi"));
    // The delay holds the check open long enough to replace the tokens while it runs.
    slow.delayMs = 300;
    scriptMe(slow);
    startContainer();
    (void)container->read(sessionControllerProvider);
    // Waits until the request has arrived, so that the new pair is stored during the check and not
    // before it.
    ASSERT_TRUE(kxtest::runUntil([&] { return meCalls() == 1; }));
    signIn();  // a refresh replaced the pair meanwhile
    ASSERT_TRUE(kxtest::runUntil([&] { return meCalls() == 2; }));
    const TokenPair latest = signIn();  // and again
    const SessionState state = started();
    EXPECT_EQ(meCalls(), 2);
    ASSERT_TRUE(std::holds_alternative<SignedIn>(state));
    EXPECT_TRUE(std::get<SignedIn>(state).offline);
    EXPECT_EQ(tokens->cached(), latest);
}

// The calls add up to three: the failed start, one for the burst of five wifi changes, and one for
// the ethernet change that finds the service working. The change to no network adds none.
TEST_F(SessionControllerTest, OfflineSessionChecksAgainOnceWhenTheNetworkComesBack) {
    signIn();
    cacheSession(QStringLiteral("u-cached"));
    scriptMe(devservice::DevReply::error(500, QStringLiteral("INTERNAL"), QStringLiteral("lỗi")), 1);
    ASSERT_TRUE(std::get<SignedIn>(started()).offline);
    ASSERT_TRUE(network->listening());

    network->emitChange(NetKind::none);
    kxtest::runFor(50);
    EXPECT_EQ(meCalls(), 1);

    devservice::DevReply slowOk = devservice::DevReply::error(500, QStringLiteral("INTERNAL"), QStringLiteral("lỗi"));
    // The delay keeps this check unanswered while the rest of the burst arrives, so the count
    // shows that the changes share one check.
    slowOk.delayMs = 300;
    scriptMe(slowOk, 1);  // the check that the first change starts is still offline
    for (int i = 0; i < 5; ++i)
        network->emitChange(NetKind::wifi);
    ASSERT_TRUE(kxtest::runUntil([&] { return meCalls() == 2; }));
    // Waits longer than the reply's 300 ms, so the failed check has ended and a second one would
    // have been counted.
    kxtest::runFor(400);
    EXPECT_EQ(meCalls(), 2);
    EXPECT_TRUE(std::get<SignedIn>(current()).offline);
    ASSERT_TRUE(network->listening());  // still offline: the watch stays

    // Both scripted failures are used up by now, so this check gets the service's normal answer
    // and brings the session online.
    network->emitChange(NetKind::ethernet);
    ASSERT_TRUE(kxtest::runUntil([&] { return !std::get<SignedIn>(current()).offline; }));
    EXPECT_EQ(meCalls(), 3);
    EXPECT_EQ(network->listening(), nullptr);
    EXPECT_FALSE(controller().isWatchingNetwork());
}

TEST_F(SessionControllerTest, LogoutCleansUpOnceAndEndsManual) {
    signIn();
    ASSERT_TRUE(std::holds_alternative<SignedIn>(started()));
    await(controller().logout());
    EXPECT_EQ(current(), SessionState(SignedOut::manual()));
    EXPECT_EQ(*hookRuns, 1);  // the token store's own "manual" started no second clean-up
    EXPECT_FALSE(tokens->cached().has_value());
    EXPECT_EQ(userRows(), QStringList());

    // While signed out, a token-store event changes nothing.
    emit tokens->signedOut(SignOutReason::revoked);
    // Lets a clean-up or state change that the event wrongly started run before the checks.
    kxtest::runFor(50);
    EXPECT_EQ(current(), SessionState(SignedOut::manual()));
    EXPECT_EQ(*hookRuns, 1);
}

// Signed out, the account's email is in no file of the database: not in the table and
// not in the pages the write-ahead log still held.
TEST_F(SessionControllerTest, SignOutLeavesNoCopyOfTheEmailInTheLog) {
    signIn();
    const SessionState state = started();
    const auto* in = std::get_if<SignedIn>(&state);
    ASSERT_TRUE(in);
    const QByteArray email = in->user.email.toUtf8();
    ASSERT_FALSE(email.isEmpty());
    // SQLite names its write-ahead log after the database file with "-wal" added.
    const QString log = kx::joinPath(folders.support, kx::databaseFileName) + QStringLiteral("-wal");
    // The email has to be in the log beforehand, or finding none after the sign-out would prove
    // nothing.
    ASSERT_GT(kxtest::readFile(log).count(email), 0);

    await(controller().logout());
    EXPECT_EQ(current(), SessionState(SignedOut::manual()));
    EXPECT_EQ(kxtest::readFile(log).count(email), 0);
    // An empty log, not merely one without the email: no old page is left in it.
    EXPECT_EQ(QFileInfo(log).size(), 0);
}

// Here the sign-out comes from the token store and not from logout(). The controller takes over
// the store's reason, so the state is locked rather than manual, and the clean-up runs once.
TEST_F(SessionControllerTest, TokenStoreSignOutEndsASignedInSession) {
    signIn();
    ASSERT_TRUE(std::holds_alternative<SignedIn>(started()));
    await(tokens->clear(SignOutReason::locked));
    // The controller's clean-up and new state may still be under way when clear() returns, so the
    // test waits for the state.
    ASSERT_TRUE(kxtest::runUntil([&] { return std::holds_alternative<SignedOut>(current()); }));
    EXPECT_EQ(current(), SessionState(SignedOut::locked()));
    EXPECT_EQ(*hookRuns, 1);
}

// The cached session tells whose data is stored. If its user differs from the one who signs in,
// the clean-up runs before the new session is published; for the same user nothing is wiped and
// the search row survives.
TEST_F(SessionControllerTest, SigningInAsAnotherUserWipesTheOldDataBeforePublishing) {
    struct Case {
        const char* name;
        QString cachedUser;
        int hookRuns;
    };
    startContainer();
    ASSERT_TRUE(std::holds_alternative<SignedOut>(started()));
    // A first sign-in learns the sample user's id, which the second case needs as the owner of the
    // cached session.
    const QString sampleId = await(controller().login(kxtest::sampleEmail, kxtest::samplePassword)).user.id;
    const std::vector<Case> cases{
        {"another user", QStringLiteral("u-someone-else"), 1},
        {"the same user", sampleId, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cacheSession(c.cachedUser);
        await(db->setValue(kvkeys::userSearchRecent, QStringLiteral("[\"cũ\"]")));
        *hookRuns = 0;
        bool wipedBeforePublish = true;
        auto subscription = container->listen(sessionControllerProvider, [&](const AsyncValue<SessionState>& v) {
            // Looks at the count at the moment the session is published: a hook that has not run
            // by then means the old data was still there.
            if (v.hasValue() && std::holds_alternative<SignedIn>(v.value()) && c.hookRuns > 0 && *hookRuns == 0)
                wipedBeforePublish = false;
        });
        const SignedIn in = await(controller().login(kxtest::sampleEmail, kxtest::samplePassword));
        EXPECT_EQ(in.user.id, sampleId);
        EXPECT_EQ(*hookRuns, c.hookRuns);
        EXPECT_TRUE(wipedBeforePublish);
        EXPECT_EQ(await(db->getValue(kvkeys::userSearchRecent)).has_value(), c.hookRuns == 0);
    }
}

TEST_F(SessionControllerTest, ForcedPasswordChangeKeepsTheNewPasswordForOneRead) {
    signIn();
    ASSERT_TRUE(std::holds_alternative<SignedIn>(started()));
    SignedIn forced = std::get<SignedIn>(current());
    forced.mustChangePassword = true;
    forced.needsSecurityQuestion = true;
    // Sets the flags straight into the state, so the test needs no account that the service forces
    // to change its password.
    controller().setState(AsyncValue<SessionState>::data(forced));
    await(controller().changePassword({kxtest::samplePassword, QStringLiteral("matkhau-moi-456")}));
    const SignedIn after = std::get<SignedIn>(current());
    EXPECT_FALSE(after.mustChangePassword);
    // The change settles one duty and leaves the other. The security question still needs the
    // current password, so the controller holds the new one for that step.
    EXPECT_TRUE(after.needsSecurityQuestion);
    EXPECT_EQ(controller().takePasswordForQuestion(), QStringLiteral("matkhau-moi-456"));
    // The first read also forgets the password, so a second one finds nothing.
    EXPECT_EQ(controller().takePasswordForQuestion(), std::nullopt);
}

// The cases run one after another on the same session and compare with the profile at the start.
// Points grow by positive amounts only, and a user is applied only if it carries the session's own
// id.
TEST_F(SessionControllerTest, InPlaceUpdatesChangeOnlyWhatTheyMay) {
    signIn();
    const SignedIn start = std::get<SignedIn>(started());
    AppUser other = start.user;
    other.id = QStringLiteral("u-other");
    AppUser renamed = start.user;
    renamed.name = QStringLiteral("Tên mới");
    AppUser noId = start.user;
    noId.id.clear();

    struct Case {
        const char* name;
        // Stored as a function because the update has to start in its turn in the loop, not while
        // the table is built.
        std::function<QCoro::Task<>()> update;
        std::function<bool(const SignedIn&)> holds;
    };
    const std::vector<Case> cases{
        {"addTuvi 0", [&] { return controller().addTuvi(0); },
         [&](const SignedIn& s) { return s.user.tuvi == start.user.tuvi; }},
        {"addTuvi -3", [&] { return controller().addTuvi(-3); },
         [&](const SignedIn& s) { return s.user.tuvi == start.user.tuvi; }},
        {"addTuvi 5", [&] { return controller().addTuvi(5); },
         [&](const SignedIn& s) { return s.user.tuvi == start.user.tuvi + 5; }},
        {"applyUser of another id", [&] { return controller().applyUser(other); },
         [&](const SignedIn& s) { return s.user.id == start.user.id; }},
        {"applyUser without id", [&] { return controller().applyUser(noId); },
         [&](const SignedIn& s) { return s.user.id == start.user.id; }},
        {"applyUser of the same id", [&] { return controller().applyUser(renamed); },
         [&](const SignedIn& s) { return s.user.name == QStringLiteral("Tên mới"); }},
    };
    for (const Case& c : cases) {
        await(c.update());
        EXPECT_TRUE(c.holds(std::get<SignedIn>(current()))) << c.name;
    }
    // Offline without a profile: points are not counted.
    controller().setState(AsyncValue<SessionState>::data(SignedIn{.offline = true}));
    await(controller().addTuvi(5));
    EXPECT_EQ(std::get<SignedIn>(current()).user.tuvi, 0);

    VipStatus fresh;
    fresh.isVip = true;
    fresh.daysLeft = 30;
    // Puts the signed-in session back, since the step before left an offline one without a
    // profile.
    controller().setState(AsyncValue<SessionState>::data(start));
    // A status handed in is returned and stored in the session as it is.
    EXPECT_EQ(await(controller().refreshVip(fresh)), fresh);
    EXPECT_EQ(std::get<SignedIn>(current()).vip, fresh);

    controller().setState(AsyncValue<SessionState>::data(SignedOut::manual()));
    const int callsBefore = meCalls();
    // Signed out there is no VIP status to refresh: the answer is empty and no request goes out.
    EXPECT_EQ(await(controller().refreshVip()), std::nullopt);
    EXPECT_EQ(meCalls(), callsBefore);
}

// A member not set in the changes keeps its value. lastUserId stands in for a missing profile, so
// a user without an id leaves it in place, while a user with the id "u1" clears it.
TEST(SignedInCopy, LastUserIdGoesOnlyWithAUserThatHasAnId) {
    const SignedIn offline{.offline = true, .lastUserId = QStringLiteral("u-last")};
    SignedIn::Changes emptyUser;
    emptyUser.user = AppUser{};
    EXPECT_EQ(offline.copyWith(emptyUser).lastUserId, QStringLiteral("u-last"));
    SignedIn::Changes realUser;
    realUser.user = AppUser{.id = QStringLiteral("u1")};
    EXPECT_EQ(offline.copyWith(realUser).lastUserId, std::nullopt);
    SignedIn::Changes noDevice;
    noDevice.offline = false;
    // The changes name no device row, so "r1" has to survive the copy.
    const SignedIn withRow{.deviceRowId = QStringLiteral("r1")};
    EXPECT_EQ(withRow.copyWith(noDevice).deviceRowId, QStringLiteral("r1"));
}

}  // namespace

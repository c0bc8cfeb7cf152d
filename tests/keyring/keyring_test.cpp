// The secure store against a real Secret Service: gnome-keyring in a private D-Bus
// session with a fresh HOME, started per run. The parent test starts this same program
// inside that session for each phase ("KeyringChild.*"), then searches the HOME it gave
// for any secret written in the clear.
#include "core/device/device_identity.h"
#include "core/network/token_store.h"
#include "core/storage/secure_store.h"
#include "platform/secure_store/keychain_thread.h"
#include "platform/async/spawn.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace {

constexpr char phaseVariable[] = "KORVANTA_KEYRING_PHASE";

QString randomText(const char* prefix) {
    QString text = QString::fromLatin1(prefix);
    for (int i = 0; i < 4; ++i)
        text += QString::number(QRandomGenerator::global()->generate64(), 36);
    return text;
}

bool inPhase(const char* phase) {
    return qEnvironmentVariable(phaseVariable) == QLatin1String(phase);
}

kx::TokenPair pairFromEnvironment() {
    return kx::TokenPair{qEnvironmentVariable("KORVANTA_TEST_ACCESS"), qEnvironmentVariable("KORVANTA_TEST_REFRESH"),
                         QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9, 10), Qt::UTC), std::nullopt};
}

QString deviceIdFile() {
    return qEnvironmentVariable("KORVANTA_TEST_OUT") + QStringLiteral("/device_id");
}

// The device id the first start handed over; empty when it left none.
QString deviceIdOfFirstStart() {
    QFile in(deviceIdFile());
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

// Writes `count` entries and reads each back, one wait after another; gives every thread
// the caller was resumed on after a wait.
QCoro::Task<std::set<QThread*>> writeAndReadBack(std::shared_ptr<kx::SecureStore> store, QString prefix, int count) {
    std::set<QThread*> resumedOn;
    for (int i = 0; i < count; ++i) {
        const QString key = prefix + QString::number(i);
        const QString value = key + QStringLiteral("-value");
        QCoro::Task<void> writing = store->write(key, value);
        co_await std::move(writing);
        resumedOn.insert(QThread::currentThread());
        QCoro::Task<std::optional<QString>> reading = store->read(key);
        const std::optional<QString> readBack = co_await std::move(reading);
        resumedOn.insert(QThread::currentThread());
        if (readBack != value)
            throw std::runtime_error("read back something else for " + key.toStdString());
        QCoro::Task<void> removing = store->remove(key);
        co_await std::move(removing);
        resumedOn.insert(QThread::currentThread());
    }
    co_return resumedOn;
}

// ---------------------------------------------------------------- phases, run as children

TEST(KeyringChild, FirstStart) {
    if (!inPhase("first"))
        GTEST_SKIP() << "runs inside the private keyring session";
    auto first = std::make_shared<kx::KeychainSecureStore>();
    auto second = std::make_shared<kx::KeychainSecureStore>();

    EXPECT_FALSE(kxtest::await(second->read(QStringLiteral("auth_tokens_v1"))));
    const kx::DeviceIdentity identity = kxtest::await(kx::DeviceIdentity::load(first));
    EXPECT_EQ(kxtest::await(second->read(QStringLiteral("device_id_v1"))), identity.deviceId());

    kx::TokenStore writer(first);
    kxtest::await(writer.save(pairFromEnvironment()));
    kx::TokenStore reader(second);
    EXPECT_EQ(kxtest::await(reader.load()), pairFromEnvironment());

    // Handed to the parent outside the searched HOME, so it knows what to look for.
    QFile out(deviceIdFile());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(identity.deviceId().toUtf8());
}

TEST(KeyringChild, SecondStart) {
    if (!inPhase("second"))
        GTEST_SKIP() << "runs inside the private keyring session";
    const QString expectedId = deviceIdOfFirstStart();
    ASSERT_FALSE(expectedId.isEmpty());

    auto store = std::make_shared<kx::KeychainSecureStore>();
    EXPECT_EQ(kxtest::await(kx::DeviceIdentity::load(store)).deviceId(), expectedId);
    kx::TokenStore tokens(store);
    EXPECT_EQ(kxtest::await(tokens.load()), pairFromEnvironment());

    kxtest::await(tokens.clear(kx::SignOutReason::manual));
    auto fresh = std::make_shared<kx::KeychainSecureStore>();
    EXPECT_FALSE(kxtest::await(fresh->read(QStringLiteral("auth_tokens_v1"))));
    kxtest::await(fresh->remove(QStringLiteral("auth_tokens_v1")));  // deleting twice is fine
}

TEST(KeyringChild, ReadAhead) {
    if (!inPhase("ahead"))
        GTEST_SKIP() << "runs inside the private keyring session";
    const QString expectedId = deviceIdOfFirstStart();
    ASSERT_FALSE(expectedId.isEmpty());
    const QString service = QString::fromLatin1(kx::secureStoreServiceName);

    // Started from a worker before any store is made, as the start-up's preparation does.
    std::thread([&] { kx::readKeychainAhead(service, QString::fromLatin1(kx::DeviceIdentity::deviceIdKey)); }).join();
    auto store = std::make_shared<kx::KeychainSecureStore>();
    EXPECT_EQ(kxtest::await(kx::DeviceIdentity::load(store)).deviceId(), expectedId);

    // A change queued after a read ahead is what the next read sees.
    const QString key = QStringLiteral("read-ahead-probe");
    kxtest::await(store->write(key, QStringLiteral("before")));
    kx::readKeychainAhead(service, key);
    kxtest::await(store->write(key, QStringLiteral("after")));
    EXPECT_EQ(kxtest::await(store->read(key)), QStringLiteral("after"));
    kx::readKeychainAhead(service, key);
    kxtest::await(store->remove(key));
    EXPECT_FALSE(kxtest::await(store->read(key)));
}

TEST(KeyringChild, Threads) {
    if (!inPhase("threads"))
        GTEST_SKIP() << "runs inside the private keyring session";
    // A worker with its own loop uses the store while the UI thread does.
    struct WorkerResult {
        std::mutex mutex;
        std::set<QThread*> resumedOn;
        QString failure;
        std::atomic<bool> done = false;
    };
    auto result = std::make_shared<WorkerResult>();
    struct Worker : QThread {
        ~Worker() override {
            quit();
            wait();
        }
    } worker;
    auto* inWorker = new QObject;
    inWorker->moveToThread(&worker);
    QObject::connect(&worker, &QThread::finished, inWorker, &QObject::deleteLater);
    worker.start();
    QMetaObject::invokeMethod(inWorker, [result] {
        kx::spawn(
            writeAndReadBack(std::make_shared<kx::KeychainSecureStore>(), QStringLiteral("worker-"), 6),
            [result](std::set<QThread*> threads) {
                std::lock_guard lock(result->mutex);
                result->resumedOn = std::move(threads);
                result->done = true;
            },
            [result](std::exception_ptr error) {
                std::lock_guard lock(result->mutex);
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    result->failure = QString::fromUtf8(e.what());
                }
                result->done = true;
            });
    });

    const std::set<QThread*> uiResumedOn =
        kxtest::await(writeAndReadBack(std::make_shared<kx::KeychainSecureStore>(), QStringLiteral("ui-"), 6), 60000);
    EXPECT_EQ(uiResumedOn, std::set<QThread*>{QThread::currentThread()});
    EXPECT_TRUE(kxtest::runUntil([&] { return result->done.load(); }, 60000));
    {
        std::lock_guard lock(result->mutex);
        EXPECT_EQ(result->failure, QString());
        EXPECT_EQ(result->resumedOn, std::set<QThread*>{&worker});
    }
}

TEST(KeyringChild, NoBus) {
    if (!inPhase("nobus"))
        GTEST_SKIP() << "runs without a session bus";
    auto store = std::make_shared<kx::KeychainSecureStore>();
    EXPECT_THROW(kxtest::await(kx::DeviceIdentity::load(store), 30000), kx::KeychainError);
    kx::TokenStore tokens(store);
    EXPECT_THROW(kxtest::await(tokens.save(pairFromEnvironment()), 30000), kx::KeychainError);
    try {
        kxtest::await(store->read(QStringLiteral("device_id_v1")), 30000);
    } catch (const kx::KeychainError& e) {
        EXPECT_EQ(e.userMessage(), QStringLiteral("Không mở được kho khóa bảo mật."));
    }
}

// ---------------------------------------------------------------- the parent

class PrivateKeyring : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        m_home = m_root.filePath(QStringLiteral("home"));
        m_out = m_root.filePath(QStringLiteral("out"));
        m_runtime = m_root.filePath(QStringLiteral("run"));
        for (const QString& dir : {m_home, m_out, m_runtime})
            ASSERT_TRUE(QDir().mkpath(dir));
        QFile::setPermissions(m_runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QProcessEnvironment environment(const char* phase) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME", "GNOME_KEYRING_CONTROL", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), m_home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
        env.insert(QString::fromLatin1(phaseVariable), QString::fromLatin1(phase));
        env.insert(QStringLiteral("KORVANTA_TEST_OUT"), m_out);
        env.insert(QStringLiteral("KORVANTA_TEST_ACCESS"), m_access);
        env.insert(QStringLiteral("KORVANTA_TEST_REFRESH"), m_refresh);
        env.insert(QStringLiteral("KORVANTA_KEYRING_PASSWORD"), m_password);
        return env;
    }

    // Runs one child phase; returns its output, failing the test unless the phase passed.
    QByteArray runChild(const char* phase, const QString& program, const QStringList& arguments,
                        const QProcessEnvironment& env) {
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(program, arguments);
        const bool finished = child.waitForStarted(10000) && child.waitForFinished(120000);
        if (!finished)
            child.kill();
        const QByteArray output = child.readAll();
        m_outputs += output;
        const QByteArray passed = QByteArray("[       OK ] KeyringChild.") + childTestName(phase);
        EXPECT_TRUE(finished && child.exitCode() == 0 && output.contains(passed)) << phase << ":\n"
                                                                                 << output.toStdString();
        return output;
    }

    QByteArray runInKeyringSession(const char* phase) {
        const QString self = QCoreApplication::applicationFilePath();
        const QString script = QStringLiteral(
            "printf %s \"$KORVANTA_KEYRING_PASSWORD\" | gnome-keyring-daemon --unlock --components=secrets >/dev/null"
            " && exec \"$0\" \"$@\"");
        return runChild(phase, m_dbusRunSession,
                        {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"), script, self,
                         QStringLiteral("--gtest_filter=KeyringChild.") + QString::fromLatin1(childTestName(phase))},
                        environment(phase));
    }

    static const char* childTestName(const char* phase) {
        const QByteArray p(phase);
        return p == "first"     ? "FirstStart"
               : p == "second"  ? "SecondStart"
               : p == "ahead"   ? "ReadAhead"
               : p == "threads" ? "Threads"
                                : "NoBus";
    }

    // Every regular file under `dir` that holds `secret` as UTF-8 or UTF-16.
    static QStringList filesHolding(const QString& dir, const QString& secret) {
        const QByteArray utf8 = secret.toUtf8();
        const QByteArray utf16(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2);
        QStringList found;
        QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray content = file.readAll();
            if (content.contains(utf8) || content.contains(utf16))
                found << file.fileName();
        }
        return found;
    }

    void expectNothingInTheClear(const QStringList& secrets) {
        int files = 0;
        QDirIterator it(m_home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++files;
        }
        EXPECT_GT(files, 0) << "the keyring wrote nothing under HOME";
        for (const QString& secret : secrets) {
            ASSERT_FALSE(secret.isEmpty());
            const QStringList found = filesHolding(m_home, secret) + filesHolding(m_runtime, secret);
            EXPECT_TRUE(found.isEmpty()) << "found in the clear in " << found.join(QStringLiteral(", ")).toStdString();
            EXPECT_FALSE(m_outputs.contains(secret.toUtf8())) << "a secret reached the program's output";
        }
    }

    QTemporaryDir m_root;
    QString m_home, m_out, m_runtime;
    QString m_access = randomText("access-");
    QString m_refresh = randomText("refresh-");
    QString m_password = randomText("pw-");
    QString m_dbusRunSession = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    QString m_keyringDaemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    QByteArray m_outputs;
};

TEST_F(PrivateKeyring, SecretsSurviveARestartAndNeverReachTheDiskInTheClear) {
    if (m_dbusRunSession.isEmpty() || m_keyringDaemon.isEmpty())
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is not installed";
    runInKeyringSession("first");
    runInKeyringSession("second");
    runInKeyringSession("ahead");
    ASSERT_FALSE(HasFailure());

    QFile idFile(m_out + QStringLiteral("/device_id"));
    ASSERT_TRUE(idFile.open(QIODevice::ReadOnly));
    const QString deviceId = QString::fromUtf8(idFile.readAll());
    ASSERT_EQ(deviceId.size(), 32);
    expectNothingInTheClear({m_access, m_refresh, deviceId});
}

TEST_F(PrivateKeyring, JobsFromTheUiThreadAndAWorkerBothEndAndResumeOnTheirCallersThread) {
    if (m_dbusRunSession.isEmpty() || m_keyringDaemon.isEmpty())
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is not installed";
    runInKeyringSession("threads");
}

TEST_F(PrivateKeyring, WithoutASessionBusTheStoreFailsInsteadOfFallingBackToAFile) {
    QProcessEnvironment env = environment("nobus");
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + m_runtime + QStringLiteral("/no-such-bus"));
    runChild("nobus", QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=KeyringChild.NoBus")},
             env);
    EXPECT_TRUE(filesHolding(m_home, m_access).isEmpty());
}

}  // namespace

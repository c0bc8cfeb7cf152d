// One app per profile: the lock in the profile's data folder, the hand-over of a later
// start's arguments over the local socket, and the key following the profile's folder.
#include "single_instance.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

using namespace korvanta_host;

namespace {

// A later start runs in a process of its own; here on a thread of its own, so that the
// first one's event loop can answer it.
SingleInstance::Role claimBeside(const QString& folder, const QStringList& arguments) {
    SingleInstance::Role role = SingleInstance::Role::primary;
    std::unique_ptr<QThread> later(QThread::create([&] {
        std::unique_ptr<SingleInstance> instance = SingleInstance::claim(folder, arguments, &role);
    }));
    later->start();
    const bool ended = kxtest::runUntil([&] { return later->isFinished(); }, 30000);
    later->wait();
    EXPECT_TRUE(ended);
    return role;
}

TEST(SingleInstance, ALaterStartOnTheProfileHandsItsArgumentsOverAndAnotherProfileStartsItsOwn) {
    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("a/data/KORVANTA/KORVANTA"));
    SingleInstance::Role role = SingleInstance::Role::failed;
    std::unique_ptr<SingleInstance> first = SingleInstance::claim(profile, {}, &role);
    ASSERT_EQ(role, SingleInstance::Role::primary);
    ASSERT_TRUE(first);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(profile).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);  // the folder it made is the user's alone

    QSignalSpy starts(first.get(), &SingleInstance::anotherStart);
    const struct {
        const char* what;
        QStringList arguments;
    } cases[] = {
        {"a route", {QStringLiteral("/da-tai")}},
        {"no arguments", {}},
        {"several, with Vietnamese letters", {QStringLiteral("--x"), QStringLiteral("/tim-kiem?q=Kiếm Khách")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        starts.clear();
        EXPECT_EQ(claimBeside(profile, c.arguments), SingleInstance::Role::handedOver);
        ASSERT_TRUE(kxtest::runUntil([&] { return starts.size() == 1; }));
        EXPECT_EQ(starts.first().first().toStringList(), c.arguments);
    }

    // Another profile has a lock and a socket of its own.
    const QString other = dir.filePath(QStringLiteral("b/data/KORVANTA/KORVANTA"));
    EXPECT_NE(instanceSocketPath(other), instanceSocketPath(profile));
    EXPECT_EQ(instanceSocketPath(profile + QStringLiteral("/")), instanceSocketPath(profile));
    std::unique_ptr<SingleInstance> second = SingleInstance::claim(other, {}, &role);
    EXPECT_EQ(role, SingleInstance::Role::primary);

    // The lock goes with the app that held it: the next start is the first again.
    first.reset();
    std::unique_ptr<SingleInstance> again = SingleInstance::claim(profile, {}, &role);
    EXPECT_EQ(role, SingleInstance::Role::primary);
}

}  // namespace

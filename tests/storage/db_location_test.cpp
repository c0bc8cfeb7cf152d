// The database folder and the one-time move of a database left in the documents folder.
#include "data/db/db_location.h"
#include "storage_fixture.h"

#include <QFileInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace kx;
using kxtest::readFile;
using kxtest::writeFile;

namespace {

// Builds a separate documents folder beside whatever the base fixture prepares, so that each test
// can lay out an old database, a new one, both or neither. Helpers name the files on both sides
// and fill them with traceable content. The tests then call prepareDatabaseDirectory, which
// answers the folder to use, or migrateLegacyDatabase, which answers whether a move took place,
// and check the files left on both sides.
class DbLocationTest : public kxtest::StorageTest {
protected:
    void SetUp() override {
        // The base goes first, so that whatever it puts in folders cannot replace the documents
        // path set next.
        StorageTest::SetUp();
        folders.documents = tmpPath(QStringLiteral("documents"));
        QDir().mkpath(folders.documents);
    }
    // The suffix is added to the complete file name, the way SQLite names its side files: "-wal"
    // gives the database name followed by -wal. Without a suffix this is the main file.
    QString legacy(const QString& suffix = {}) const {
        return joinPath(folders.documents, databaseFileName) + suffix;
    }
    QString target(const QString& suffix = {}) const { return databaseFile() + suffix; }
    // The main file and its three side files, each with its own content.
    void writeDatabaseFiles(const QString& main, const QByteArray& tag) {
        // The content names both the file and its set: with the tag "old" the main file holds
        // "main old" and the -wal file "-wal old". A swapped file or a mix of two sets therefore
        // fails the comparison.
        writeFile(main, "main " + tag);
        for (const QString& suffix : databaseSideSuffixes())
            writeFile(main + suffix, suffix.toUtf8() + " " + tag);
    }
    static std::vector<QString> allFour(const QString& main) {
        std::vector<QString> files{main};
        for (const QString& suffix : databaseSideSuffixes())
            files.push_back(main + suffix);
        return files;
    }
};

TEST_F(DbLocationTest, MovesTheLegacyDatabaseWithItsSideFiles) {
    writeDatabaseFiles(legacy(), "old");
    // The answer is the folder the database is to be opened in, so a successful move answers the
    // support folder.
    EXPECT_EQ(prepareDatabaseDirectory(folders), folders.support);
    EXPECT_EQ(readFile(target()), QByteArray("main old"));
    for (const QString& suffix : databaseSideSuffixes())
        EXPECT_EQ(readFile(target(suffix)), suffix.toUtf8() + " old") << suffix.toStdString();
    for (const QString& file : allFour(legacy()))
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    // The main file is copied under this name next to the target. Nothing may be left under it
    // once the move is done.
    EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral(".moving"))));
}

TEST_F(DbLocationTest, WhenBothExistTheSupportDatabaseWinsAndTheLegacyOneGoes) {
    writeDatabaseFiles(legacy(), "old");
    writeDatabaseFiles(target(), "new");
    // False means that nothing was moved, although the legacy files are deleted in the same call.
    EXPECT_FALSE(migrateLegacyDatabase(folders.documents, folders.support));
    for (const QString& file : allFour(legacy()))
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_EQ(readFile(target()), QByteArray("main new"));
    EXPECT_EQ(readFile(target(QStringLiteral("-wal"))), QByteArray("-wal new"));
}

// The main file alone decides whether there is a legacy database. Without it the side files are
// neither moved nor deleted.
TEST_F(DbLocationTest, SideFilesWithoutTheMainFileAreLeftAlone) {
    for (const QString& suffix : databaseSideSuffixes())
        writeFile(legacy(suffix), "orphan");
    EXPECT_FALSE(migrateLegacyDatabase(folders.documents, folders.support));
    for (const QString& suffix : databaseSideSuffixes()) {
        EXPECT_EQ(readFile(legacy(suffix)), QByteArray("orphan"));
        EXPECT_FALSE(QFileInfo::exists(target(suffix)));
    }
}

TEST_F(DbLocationTest, AStaleSideFileInTheSupportFolderIsDeletedBeforeTheMove) {
    writeFile(legacy(), "main old");
    // The legacy set has no side files here, so nothing would overwrite these two. Left in place,
    // SQLite would take the -wal file for part of the moved database and could apply pages that do
    // not belong to it.
    writeFile(target(QStringLiteral("-wal")), "stale");
    writeFile(target(QStringLiteral("-shm")), "stale");
    EXPECT_TRUE(migrateLegacyDatabase(folders.documents, folders.support));
    EXPECT_EQ(readFile(target()), QByteArray("main old"));
    EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral("-wal"))));
    EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral("-shm"))));
}

// Taken for two folders, the one database would be found on both sides, and the rule that the
// support side wins would delete the only copy.
TEST_F(DbLocationTest, TheSameFolderUnderAnotherSpellingIsNoMove) {
    writeDatabaseFiles(legacy(), "old");
    for (const QString& spelling :
         {folders.documents, folders.documents + QLatin1Char('/'), folders.documents + QStringLiteral("//")}) {
        EXPECT_FALSE(migrateLegacyDatabase(folders.documents, spelling)) << spelling.toStdString();
        for (const QString& file : allFour(legacy()))
            EXPECT_TRUE(QFileInfo::exists(file)) << spelling.toStdString() << " " << file.toStdString();
    }
}

TEST_F(DbLocationTest, WithoutADocumentsFolderThereIsNoMove) {
    folders.documents.clear();
    EXPECT_EQ(prepareDatabaseDirectory(folders), folders.support);
    EXPECT_TRUE(QFileInfo(folders.support).isDir());
}

// The documents folder is still set, but it does not stand in for a missing support folder: the
// call throws instead of answering it.
TEST_F(DbLocationTest, WithoutASupportFolderTheDatabaseCannotOpen) {
    folders.support.clear();
    EXPECT_THROW(prepareDatabaseDirectory(folders), std::runtime_error);
}

// A move that fails keeps the legacy database in use, and the next start moves it.
TEST_F(DbLocationTest, AFailedMoveKeepsTheLegacyDatabaseAndIsTriedAgain) {
    // The lambdas capture by reference, so they act on the value folders has when they are called,
    // not when the list is built.
    struct Case {
        const char* what;
        std::function<void()> block;
        std::function<void()> unblock;
    };
    const QString blockedParent = tmpPath(QStringLiteral("file-not-folder"));
    const std::vector<Case> cases{
        // The main file's copy fails after the side files were copied.
        {"copy fails half-way",
         [&] {
             // A folder standing under the working name cannot be opened as a file for writing.
             // The file inside it keeps a plain remove from clearing the obstacle.
             QDir().mkpath(target(QStringLiteral(".moving")));
             writeFile(target(QStringLiteral(".moving/keep")), "x");
         },
         [&] { QDir(target(QStringLiteral(".moving"))).removeRecursively(); }},
        // The support folder cannot be created: a file stands where its parent should be.
        {"support folder cannot be made",
         [&] {
             writeFile(blockedParent, "x");
             folders.support = blockedParent + QStringLiteral("/support");
         },
         [&] {
             // The support path stays below the removed file's name, so the retry has to create
             // both that parent and the folder itself.
             QFile::remove(blockedParent);
         }},
    };
    // The second case redirects folders.support, so the original is kept and put back at the start
    // of each round.
    const QString support = folders.support;
    for (const Case& c : cases) {
        folders.support = support;
        // Written anew each round, because the retry of the round before has moved the files away.
        writeDatabaseFiles(legacy(), "old");
        c.block();
        EXPECT_EQ(prepareDatabaseDirectory(folders), folders.documents) << c.what;
        for (const QString& file : allFour(legacy()))
            EXPECT_TRUE(QFileInfo::exists(file)) << c.what << " " << file.toStdString();
        // A main file left here by a failed move would count as the support database on the next
        // start, and the complete legacy one would then be deleted in its favour.
        EXPECT_FALSE(QFileInfo::exists(target())) << c.what;

        c.unblock();
        // Only the obstacle has gone. Whatever else the failed attempt left behind must not stop
        // the second one.
        EXPECT_EQ(prepareDatabaseDirectory(folders), folders.support) << c.what;
        EXPECT_EQ(readFile(joinPath(folders.support, databaseFileName)), QByteArray("main old")) << c.what;
        for (const QString& file : allFour(legacy()))
            EXPECT_FALSE(QFileInfo::exists(file)) << c.what << " " << file.toStdString();
        // Leaves no database in the support folder that would win over the legacy one of the next
        // case.
        QDir(folders.support).removeRecursively();
    }
}

// Makes a folder unwritable, also for root (whom permissions do not stop): with the
// immutable attribute where the file system has it. Answers false when it cannot.
bool setFolderReadOnly(const QString& folder, bool readOnly) {
    if (geteuid() != 0) {
        // The execute right stays in both modes, because on a folder it is what allows looking up
        // the files inside.
        const auto rw = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        return QFile::setPermissions(folder, readOnly ? (QFile::ReadOwner | QFile::ExeOwner) : rw);
    }
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    // The flags are read first and only the immutable bit is changed, so other attributes of the
    // folder survive. If reading fails, nothing is written back.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = readOnly ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

TEST_F(DbLocationTest, AReadOnlySupportFolderKeepsTheLegacyDatabaseUntilItIsWritable) {
    writeDatabaseFiles(legacy(), "old");
    QDir().mkpath(folders.support);
    if (!setFolderReadOnly(folders.support, true))
        GTEST_SKIP() << "this file system cannot make a folder read-only for this user";
    const QString opened = prepareDatabaseDirectory(folders);
    // Lifted before the checks and before tear-down, since neither an immutable folder nor its
    // entries can be deleted.
    setFolderReadOnly(folders.support, false);
    EXPECT_EQ(opened, folders.documents);
    for (const QString& file : allFour(legacy()))
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_EQ(prepareDatabaseDirectory(folders), folders.support);
    EXPECT_EQ(readFile(target()), QByteArray("main old"));
}

TEST(DbPaths, JoinAndCompareFolders) {
    EXPECT_EQ(joinPath(QStringLiteral("/a/b"), QStringLiteral("f")), QStringLiteral("/a/b/f"));
    EXPECT_EQ(joinPath(QStringLiteral("/a/b/"), QStringLiteral("f")), QStringLiteral("/a/b/f"));
    struct Case {
        QString a;
        QString b;
        bool same;
    };
    // A trailing separator and the direction of the slashes make no difference, but whole names
    // do: /a/bc begins with the text /a/b and is still another folder.
    const std::vector<Case> cases{
        {QStringLiteral("/a/b"), QStringLiteral("/a/b/"), true},
        {QStringLiteral("/a/b"), QStringLiteral("\\a\\b\\"), true},
        {QStringLiteral("/"), QStringLiteral("/"), true},
        {QStringLiteral("/a/b"), QStringLiteral("/a/bc"), false},
        {QStringLiteral("/a/b"), QStringLiteral("/a"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSamePath(c.a, c.b), c.same) << c.a.toStdString() << " vs " << c.b.toStdString();
}

}  // namespace

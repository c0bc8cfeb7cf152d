// The update check against the stand-in service's release answer: which releases are
// offered, optionally or as a must, which are refused for their checksum or address,
// and how the one skipped build is stored and read.
#include "core/network/api_exception.h"
#include "core/update/update_checker.h"
#include "data/db/kv_keys.h"
#include "data/repositories/release_repository.h"

#include "../catalog/catalog_service_fixture.h"
#include "../storage/storage_fixture.h"

#include <gtest/gtest.h>

using namespace kx;
using kxtest::await;

namespace {

const QString goodSha = QString(64, QLatin1Char('a'));
const QString goodUrl = QStringLiteral("https://downloads.example.vn/korvanta-1.4.0.deb");

QJsonObject releaseJson(qint64 build, bool available, bool mandatory, const QString& sha = goodSha,
                        const QString& url = goodUrl) {
    return {{"platform", "macos"},   {"version", "1.4.0"},          {"buildNumber", build},
            {"url", url},            {"sha256", sha},               {"sizeBytes", 1000},
            {"updateAvailable", available}, {"mandatory", mandatory}};
}

// What a status is, as one text: "none", "optional 42", "mandatory 40", "failed: <text>".
QString describe(const UpdateStatus& status) {
    if (std::holds_alternative<UpdateNone>(status))
        return QStringLiteral("none");
    if (const auto* optional = std::get_if<UpdateOptional>(&status))
        return QStringLiteral("optional %1").arg(optional->release.buildNumber);
    if (const auto* mandatory = std::get_if<UpdateMandatory>(&status))
        return QStringLiteral("mandatory %1").arg(mandatory->release.buildNumber);
    try {
        std::rethrow_exception(std::get<UpdateCheckFailed>(status).error);
    } catch (const UpdateInfoInvalid& invalid) {
        return QStringLiteral("failed: ") + invalid.toString();
    } catch (const ApiException& api) {
        return QStringLiteral("failed: ") + api.code();
    } catch (const std::exception& other) {
        return QStringLiteral("failed: ") + QString::fromUtf8(other.what());
    }
}

const QString checksumText = QStringLiteral("failed: UpdateInfoInvalid(Bản cập nhật thiếu mã kiểm sha256 hợp lệ.)");
const QString addressText =
    QStringLiteral("failed: UpdateInfoInvalid(Địa chỉ tải bản cập nhật không hợp lệ (phải là https).)");

class UpdateCheckerTest : public kxtest::CatalogServiceTest {
protected:
    void SetUp() override {
        CatalogServiceTest::SetUp();
        releases = std::make_shared<ReleaseRepository>(client);
        checker = std::make_shared<UpdateChecker>(releases, db);
    }
    void TearDown() override { db->close(); }

    void answer(const QJsonObject& release) {
        service->clearScripts();
        service->script("GET", "/api/v1/releases/latest", devservice::DevReply::json(release));
    }

    // A checker whose database is closed: any read of the skipped build fails.
    std::shared_ptr<UpdateChecker> checkerThatCannotRead() {
        closedDb = AppDatabase::open(DatabaseFolders{tmp.filePath(QStringLiteral("closed")), QString()});
        await(closedDb->opened());
        closedDb->close();
        return std::make_shared<UpdateChecker>(releases, closedDb);
    }

    std::shared_ptr<ReleaseRepository> releases;
    std::shared_ptr<UpdateChecker> checker;
    std::shared_ptr<AppDatabase> closedDb;
};

TEST_F(UpdateCheckerTest, DecidesInThisOrder) {
    struct Case {
        const char* name;
        QJsonObject release;
        qint64 installed;
        std::optional<QString> storedSkip;
        bool ignoreSkip;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"same build, not available", releaseJson(40, false, false), 40, {}, false, "none"},
        {"one build above, updateAvailable false", releaseJson(41, false, false), 40, {}, false, "optional 41"},
        {"updateAvailable at an older build", releaseJson(39, true, false), 40, {}, false, "optional 39"},
        {"mandatory at the same build", releaseJson(40, false, true), 40, {}, false, "mandatory 40"},
        {"mandatory and skipped", releaseJson(40, false, true), 40, QStringLiteral("40"), false, "mandatory 40"},
        {"skipped build", releaseJson(41, true, false), 40, QStringLiteral("41"), false, "none"},
        {"skipped build, skip ignored", releaseJson(41, true, false), 40, QStringLiteral("41"), true, "optional 41"},
        {"another build than the skipped", releaseJson(42, true, false), 40, QStringLiteral("41"), false, "optional 42"},
        {"another build, skip ignored", releaseJson(42, true, false), 40, QStringLiteral("41"), true, "optional 42"},
        {"stored skip not a number", releaseJson(41, true, false), 40, QStringLiteral("x"), false, "optional 41"},
        {"63 hex digits", releaseJson(41, true, false, QString(63, 'a')), 40, {}, false, checksumText},
        {"65 hex digits", releaseJson(41, true, false, QString(65, 'a')), 40, {}, false, checksumText},
        {"a g among them", releaseJson(41, true, false, QString(63, 'a') + "g"), 40, {}, false, checksumText},
        {"upper case and blanks around", releaseJson(41, true, false, "  " + QString(64, 'F') + "\n"), 40, {}, false,
         "optional 41"},
        {"plain http", releaseJson(41, true, false, goodSha, "http://downloads.example.vn/k.deb"), 40, {}, false,
         addressText},
        {"no host", releaseJson(41, true, false, goodSha, "https:///k.deb"), 40, {}, false, addressText},
        {"user info", releaseJson(41, true, false, goodSha, "https://user:pw@downloads.example.vn/k.deb"), 40, {},
         false, addressText},
        {"not an address", releaseJson(41, true, false, goodSha, "https://exa mple.vn/k.deb"), 40, {}, false,
         addressText},
        {"both wrong: the checksum first", releaseJson(41, true, false, "abc", "http://x.vn/k.deb"), 40, {}, false,
         checksumText},
        {"mandatory with a bad address", releaseJson(41, true, true, goodSha, "ftp://x.vn/k.deb"), 40, {}, false,
         addressText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.release);
        if (c.storedSkip)
            await(db->setValue(kvkeys::updateSkip, *c.storedSkip));
        else
            await(db->removeValue(kvkeys::updateSkip));
        const UpdateStatus status = await(checker->check(c.installed, ReleasePlatform::macos, {.ignoreSkip = c.ignoreSkip}));
        EXPECT_EQ(describe(status), c.expected);
    }
}

TEST_F(UpdateCheckerTest, NoReleaseIsNoUpdateAndOtherServiceErrorsAreFailedChecks) {
    // The sample data has no release for this platform.
    EXPECT_EQ(describe(await(checker->check(1, ReleasePlatform::linux))), "none");

    service->script("GET", "/api/v1/releases/latest",
                    devservice::DevReply::error(503, QStringLiteral("MAINTENANCE"), QStringLiteral("Bảo trì")));
    EXPECT_EQ(describe(await(checker->check(1, ReleasePlatform::macos))), "failed: MAINTENANCE");
    service->clearScripts();
    service->script("GET", "/api/v1/releases/latest", devservice::DevReply::raw(200, "application/json", "[1, 2]"));
    EXPECT_TRUE(describe(await(checker->check(1, ReleasePlatform::macos))).startsWith("failed: "));
    goOffline();
    EXPECT_TRUE(describe(await(checker->check(1, ReleasePlatform::macos))).startsWith("failed: "));
}

TEST_F(UpdateCheckerTest, TheSkipIsReadOnlyForAnOptionalReleaseAndItsReadFailureFailsTheCheck) {
    const std::shared_ptr<UpdateChecker> blind = checkerThatCannotRead();
    answer(releaseJson(40, false, false));
    EXPECT_EQ(describe(await(blind->check(40, ReleasePlatform::macos))), "none");
    answer(releaseJson(41, true, true));
    EXPECT_EQ(describe(await(blind->check(40, ReleasePlatform::macos))), "mandatory 41");
    answer(releaseJson(41, true, false));
    EXPECT_EQ(describe(await(blind->check(40, ReleasePlatform::macos, {.ignoreSkip = true}))), "optional 41");
    EXPECT_ANY_THROW(await(blind->check(40, ReleasePlatform::macos)));
}

TEST_F(UpdateCheckerTest, SkipStoresTheBuildButNeverAMandatoryOne) {
    EXPECT_EQ(await(checker->skippedBuild()), std::nullopt);
    ReleaseInfo release = ReleaseInfo::fromJson(releaseJson(41, true, false));
    await(checker->skip(release));
    EXPECT_EQ(await(db->getValue(kvkeys::updateSkip)), "41");
    EXPECT_EQ(await(checker->skippedBuild()), 41);

    release = ReleaseInfo::fromJson(releaseJson(42, true, false));
    await(checker->skip(release));
    EXPECT_EQ(await(checker->skippedBuild()), 42);  // one build only: the new skip replaces it

    release = ReleaseInfo::fromJson(releaseJson(43, true, true));
    await(checker->skip(release));
    EXPECT_EQ(await(db->getValue(kvkeys::updateSkip)), "42");

    await(db->setValue(kvkeys::updateSkip, "4x2"));
    EXPECT_EQ(await(checker->skippedBuild()), std::nullopt);

    // A failed write reaches the caller.
    const std::shared_ptr<UpdateChecker> blind = checkerThatCannotRead();
    EXPECT_ANY_THROW(await(blind->skip(ReleaseInfo::fromJson(releaseJson(44, true, false)))));
}

}  // namespace

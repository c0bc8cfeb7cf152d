/*
 * Turns the service's latest release into one of four statuses. The check asks the repository,
 * drops a release that is neither newer nor mandatory, validates its checksum and address, and
 * only then looks at the skipped build. Skipping and reading back share one database key, holding
 * the build number as decimal text. A mandatory release bypasses that key both ways: it is not
 * recorded, and it is returned before the key is read.
 */
#include "core/update/update_checker.h"

#include "core/network/api_exception.h"
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "data/repositories/account_providers.h"
#include "data/repositories/release_repository.h"

#include <QRegularExpression>
#include <QUrl>

namespace kx {

UpdateInfoInvalid::UpdateInfoInvalid(QString problem)
    : std::runtime_error(("UpdateInfoInvalid(" + problem + ")").toStdString()), m_problem(std::move(problem)) {}

std::optional<QString> releaseDownloadProblem(const ReleaseInfo& release) {
    static const QRegularExpression sha256Form(QStringLiteral("^[0-9a-fA-F]{64}$"));
    // The tests run on trimmed text, so code that uses the checksum or the address afterwards must
    // trim it too, as the downloader does.
    if (!sha256Form.match(release.sha256.trimmed()).hasMatch())
        return QStringLiteral("Bản cập nhật thiếu mã kiểm sha256 hợp lệ.");
    const QUrl url(release.url.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty())
        return QStringLiteral("Địa chỉ tải bản cập nhật không hợp lệ (phải là https).");
    return std::nullopt;
}

UpdateChecker::UpdateChecker(std::shared_ptr<ReleaseRepository> releases, std::shared_ptr<AppDatabase> database)
    : m_releases(std::move(releases)), m_database(std::move(database)) {}

QCoro::Task<UpdateStatus> UpdateChecker::check(qint64 installedBuild, ReleasePlatform platform,
                                               UpdateCheckOptions options) {
    ReleaseInfo release;
    try {
        QCoro::Task<ReleaseInfo> asking = m_releases->latest(platform, installedBuild);
        release = co_await std::move(asking);
    } catch (const ApiException& error) {
        if (error.code() == QLatin1String("NO_RELEASE"))
            co_return updateNone;
        co_return UpdateCheckFailed{std::current_exception()};
    } catch (...) {
        co_return UpdateCheckFailed{std::current_exception()};
    }
    // Either sign is enough: the service's own flag, or a higher build number, such as 42 when 41
    // is installed.
    const bool available = release.updateAvailable || release.buildNumber > installedBuild;
    if (!release.mandatory && !available)
        co_return updateNone;
    // Also for a mandatory release: one with a bad checksum or address blocks nothing.
    if (const std::optional<QString> problem = releaseDownloadProblem(release))
        co_return UpdateCheckFailed{std::make_exception_ptr(UpdateInfoInvalid(*problem))};
    if (release.mandatory)
        co_return UpdateMandatory{release};
    if (!options.ignoreSkip) {
        QCoro::Task<std::optional<qint64>> reading = skippedBuild();
        const std::optional<qint64> skipped = co_await std::move(reading);
        // An empty optional equals no build number, so without a stored skip the offer stands. The
        // match is exact: skipping 42 hides 42, while 43 is offered.
        if (skipped == release.buildNumber)
            co_return updateNone;
    }
    co_return UpdateOptional{release};
}

QCoro::Task<> UpdateChecker::skip(ReleaseInfo release) {
    if (release.mandatory)
        co_return;
    QCoro::Task<> writing = m_database->setValue(kvkeys::updateSkip, QString::number(release.buildNumber));
    co_await std::move(writing);
}

QCoro::Task<std::optional<qint64>> UpdateChecker::skippedBuild() {
    QCoro::Task<std::optional<QString>> reading = m_database->getValue(kvkeys::updateSkip);
    const QString text = (co_await std::move(reading)).value_or(QString());
    bool ok = false;
    // On text that is no integer the result is 0, so ok must decide, or 0 would pass for a skipped
    // build.
    const qint64 build = text.toLongLong(&ok, 10);
    if (!ok)
        co_return std::nullopt;
    co_return build;
}

const Provider<std::shared_ptr<UpdateChecker>> updateCheckerProvider("updateCheckerProvider", [](Ref& ref) {
    return std::make_shared<UpdateChecker>(ref.watch(releaseRepositoryProvider), ref.watch(appDatabaseProvider));
});

}  // namespace kx

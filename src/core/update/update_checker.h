// Whether the installed build is current, may be updated or must be updated, from the
// service's latest release of a platform; and the one build the user chose to skip.
#pragma once

#include "data/models/release.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

namespace kx {

class AppDatabase;
class ReleaseRepository;

// The installed build is current, the service has no release for the platform, or the
// release was skipped.
struct UpdateNone {
    bool operator==(const UpdateNone&) const = default;
};
inline constexpr UpdateNone updateNone{};

// A newer release that may be installed or skipped.
struct UpdateOptional {
    ReleaseInfo release;
    bool operator==(const UpdateOptional&) const = default;
};

// A release that must be installed before the app can be used.
struct UpdateMandatory {
    ReleaseInfo release;
    bool operator==(const UpdateMandatory&) const = default;
};

// The check failed: an ApiException, an UpdateInfoInvalid, or whatever else was thrown.
struct UpdateCheckFailed {
    std::exception_ptr error;
};

using UpdateStatus = std::variant<UpdateNone, UpdateOptional, UpdateMandatory, UpdateCheckFailed>;

// A release record whose checksum or address cannot be used; its text form is
// "UpdateInfoInvalid(" + problem + ")".
class UpdateInfoInvalid : public std::runtime_error {
public:
    explicit UpdateInfoInvalid(QString problem);
    const QString& problem() const { return m_problem; }
    QString toString() const { return QString::fromStdString(what()); }

private:
    QString m_problem;
};

// None when the release can be downloaded safely, else the problem as the user reads it.
// The checksum is tested before the address.
std::optional<QString> releaseDownloadProblem(const ReleaseInfo& release);

struct UpdateCheckOptions {
    // Offer a skipped build all the same (the update page does).
    bool ignoreSkip = false;
};

class UpdateChecker {
public:
    UpdateChecker(std::shared_ptr<ReleaseRepository> releases, std::shared_ptr<AppDatabase> database);

    // Every failure of the release request comes back as UpdateCheckFailed; only a failed
    // read of the skipped build fails the call itself.
    QCoro::Task<UpdateStatus> check(qint64 installedBuild, ReleasePlatform platform, UpdateCheckOptions options = {});
    // Records the release's build as skipped; a mandatory release is never recorded.
    QCoro::Task<> skip(ReleaseInfo release);
    // The stored skipped build; none when absent or not an integer.
    QCoro::Task<std::optional<qint64>> skippedBuild();

private:
    std::shared_ptr<ReleaseRepository> m_releases;
    std::shared_ptr<AppDatabase> m_database;
};

// Rebuilt when the release repository or the database changes.
extern const Provider<std::shared_ptr<UpdateChecker>> updateCheckerProvider;

}  // namespace kx

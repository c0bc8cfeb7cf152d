// Opens an external link in a player outside the app.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace kx {

enum class ExternalPlayer { vlc, potPlayer };
enum class ExternalOpenResult { opened, notInstalled, unsupported, failed };

// "VLC", "PotPlayer".
QString externalPlayerLabel(ExternalPlayer player);

struct UnsupportedPlan {};
struct MacOpenAppPlan {
    QString appName;
    QString link;
};
struct AndroidOpenAppPlan {
    QString link;
};
// The link goes to the player's own program, found on this machine, as its one argument.
struct WindowsOpenExePlan {
    QString link;
};
struct LaunchUrlPlan {
    QString url;
};
using ExternalOpenPlan =
    std::variant<UnsupportedPlan, MacOpenAppPlan, AndroidOpenAppPlan, WindowsOpenExePlan, LaunchUrlPlan>;

// This build starts VLC's program directly; other players are not supported.
ExternalOpenPlan externalOpenPlan(ExternalPlayer player, const QString& link);
bool externalPlayerSupported(ExternalPlayer player);

// A platform without a native side for the player channel.
class ExternalChannelMissing : public std::runtime_error {
public:
    ExternalChannelMissing() : std::runtime_error("no native side for the external player channel") {}
};

class ExternalPlayerLauncher {
public:
    struct Operations {
        std::function<bool(const QString& url)> launch;
        // The exit code of the program run to its end.
        std::function<QCoro::Task<int>(QString program, QStringList arguments)> run;
        // Whether the program started.
        std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
        std::function<bool(const QString& path)> exists;
        std::function<QMap<QString, QString>()> environment;
        std::function<QCoro::Task<QString>(QString package, QString url)> androidOpen;
    };

    // Operations left empty take their defaults.
    explicit ExternalPlayerLauncher(Operations operations = {});

    // Never throws.
    QCoro::Task<ExternalOpenResult> open(ExternalPlayer player, QString link) const;

    // The player's program on the search path of `environment`; none when missing.
    std::optional<QString> findPlayerProgram() const;

private:
    QCoro::Task<ExternalOpenResult> openPlan(ExternalOpenPlan plan) const;

    Operations m_operations;
};

extern const Provider<std::shared_ptr<ExternalPlayerLauncher>> externalPlayerLauncherProvider;

}  // namespace kx

/*
 * Opens a link in a player outside the app in two steps: the player is first mapped to a plan, a
 * plain value without side effects, and openPlan() then carries the plan out through the
 * replaceable operations. open() is the outer boundary, where exceptions from either step become
 * results. The default operations use Qt's desktop services, processes and environment.
 */
#include "core/external_player/external_player_launcher.h"

#include "core/external_player/program_search.h"

#include <QCoro/QCoroProcess>
#include <QCoro/QCoroSignal>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>

namespace kx {

namespace {

const QString externalVlcProgramName = QStringLiteral("vlc");
const QString externalVlcAndroidPackage = QStringLiteral("org.videolan.vlc");

bool externalDefaultLaunch(const QString& url) {
    return QDesktopServices::openUrl(QUrl(url));
}

bool externalDefaultStartDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

// The standard streams go to the null device, so the program cannot block on a full output pipe or
// wait for input. A crash has no meaningful exit code and is answered as -1.
QCoro::Task<int> externalDefaultRun(QString program, QStringList arguments) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QCoro::Task<bool> starting = qCoro(process).start(program, arguments);
    if (!co_await std::move(starting))
        throw std::runtime_error("the program did not start");
    // A short program may have ended before this line runs. Its `finished` signal is then already
    // past, and awaiting it would never resume.
    if (process.state() != QProcess::NotRunning)
        co_await qCoro(&process, &QProcess::finished);
    co_return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The co_return after the throw is what makes this a coroutine: the exception is kept in the task
// and surfaces where the task is awaited, not at the call.
QCoro::Task<QString> externalDefaultAndroidOpen(QString, QString) {
    throw ExternalChannelMissing();
    co_return QString();
}

QMap<QString, QString> externalDefaultEnvironment() {
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QMap<QString, QString> values;
    for (const QString& key : environment.keys())
        values.insert(key, environment.value(key));
    return values;
}

}  // namespace

QString externalPlayerLabel(ExternalPlayer player) {
    return player == ExternalPlayer::vlc ? QStringLiteral("VLC") : QStringLiteral("PotPlayer");
}

ExternalOpenPlan externalOpenPlan(ExternalPlayer player, const QString& link) {
    if (player == ExternalPlayer::vlc)
        return WindowsOpenExePlan{link};
    return UnsupportedPlan{};
}

// Asks the plan itself, so support cannot drift from what open() does. The address is only a
// filler; building a plan opens nothing.
bool externalPlayerSupported(ExternalPlayer player) {
    return !std::holds_alternative<UnsupportedPlan>(
        externalOpenPlan(player, QStringLiteral("https://example.invalid/a.m3u8")));
}

// Each empty operation gets its default here, so the other methods can call them without testing
// for an empty function. A test may replace just one and keep the rest.
ExternalPlayerLauncher::ExternalPlayerLauncher(Operations operations) : m_operations(std::move(operations)) {
    if (!m_operations.launch)
        m_operations.launch = externalDefaultLaunch;
    if (!m_operations.run)
        m_operations.run = externalDefaultRun;
    if (!m_operations.startDetached)
        m_operations.startDetached = externalDefaultStartDetached;
    if (!m_operations.exists)
        m_operations.exists = [](const QString& path) { return QFileInfo::exists(path); };
    if (!m_operations.environment)
        m_operations.environment = externalDefaultEnvironment;
    if (!m_operations.androidOpen)
        m_operations.androidOpen = externalDefaultAndroidOpen;
}

// PATH is read through the `environment` operation on each call, so a replaced environment also
// decides which program is found. Without a PATH entry the search gets an empty text.
std::optional<QString> ExternalPlayerLauncher::findPlayerProgram() const {
    return findProgramOnSearchPath(externalVlcProgramName, m_operations.environment().value(QStringLiteral("PATH")));
}

QCoro::Task<ExternalOpenResult> ExternalPlayerLauncher::open(ExternalPlayer player, QString link) const {
    try {
        QCoro::Task<ExternalOpenResult> opening = openPlan(externalOpenPlan(player, link));
        // Awaited inside the try block, because an exception thrown in openPlan() is rethrown at
        // the await; handing the task on unawaited would bypass the handlers.
        co_return co_await std::move(opening);
    } catch (const ExternalChannelMissing&) {
        // This handler has to stand before the catch-all, which would otherwise report a missing
        // channel as `failed`.
        co_return ExternalOpenResult::unsupported;
    } catch (...) {
        co_return ExternalOpenResult::failed;
    }
}

// The plan is taken by value so that it lives in the coroutine's frame; the pointers and
// references into it below stay valid across the awaits.
QCoro::Task<ExternalOpenResult> ExternalPlayerLauncher::openPlan(ExternalOpenPlan plan) const {
    if (std::holds_alternative<UnsupportedPlan>(plan))
        co_return ExternalOpenResult::unsupported;
    if (const auto* launch = std::get_if<LaunchUrlPlan>(&plan))
        co_return m_operations.launch(launch->url) ? ExternalOpenResult::opened : ExternalOpenResult::notInstalled;
    if (const auto* exe = std::get_if<WindowsOpenExePlan>(&plan)) {
        const std::optional<QString> program = findPlayerProgram();
        if (!program)
            co_return ExternalOpenResult::notInstalled;
        // A program that did not start has not opened anything.
        co_return m_operations.startDetached(*program, QStringList{exe->link}) ? ExternalOpenResult::opened
                                                                                : ExternalOpenResult::failed;
    }
    if (const auto* mac = std::get_if<MacOpenAppPlan>(&plan)) {
        QCoro::Task<int> running =
            m_operations.run(QStringLiteral("open"), QStringList{QStringLiteral("-a"), mac->appName, mac->link});
        const int exitCode = co_await std::move(running);
        // Any exit code other than 0 counts as not installed, including the -1 that the default
        // run answers for a crash.
        co_return exitCode == 0 ? ExternalOpenResult::opened : ExternalOpenResult::notInstalled;
    }
    // The other alternatives have returned by now. If the variant gains another one without a
    // branch above, this get throws and open() answers `failed`.
    const auto& android = std::get<AndroidOpenAppPlan>(plan);
    QCoro::Task<QString> asking = m_operations.androidOpen(externalVlcAndroidPackage, android.link);
    const QString reply = co_await std::move(asking);
    if (reply == QLatin1String("opened"))
        co_return ExternalOpenResult::opened;
    // Any reply other than the two known words, an empty one included, counts as a failure.
    co_return reply == QLatin1String("not_installed") ? ExternalOpenResult::notInstalled : ExternalOpenResult::failed;
}

const Provider<std::shared_ptr<ExternalPlayerLauncher>> externalPlayerLauncherProvider(
    "externalPlayerLauncherProvider", [](Ref&) { return std::make_shared<ExternalPlayerLauncher>(); });

}  // namespace kx

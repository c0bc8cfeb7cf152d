/*
 * Each request goes through `call` and discards the reply, so the results are constants: true for
 * the night window and the alarm question, false for opening the settings. An override of `call`
 * therefore sees the method names and arguments but cannot change what the requests answer.
 */
#include "services/downloads/download_service_bridge.h"

#include "core/offline/download_window.h"

#include <QVariantMap>

namespace kx {

QCoro::Task<bool> DownloadServiceChannel::setNightWindow(std::optional<DownloadWindow> window) {
    // Stays an invalid QVariant when there is no window, which keeps "no window" distinct from one
    // that starts at minute 0.
    QVariant arguments;
    if (window)
        arguments = QVariantMap{{QStringLiteral("start"), window->start}, {QStringLiteral("end"), window->end}};
    QCoro::Task<std::optional<QVariant>> calling = call(QStringLiteral("setNightWindow"), arguments);
    co_await std::move(calling);
    co_return true;
}

QCoro::Task<bool> DownloadServiceChannel::exactAlarmAllowed() {
    QCoro::Task<std::optional<QVariant>> calling = call(QStringLiteral("exactAlarmAllowed"), QVariant());
    co_await std::move(calling);
    co_return true;
}

QCoro::Task<bool> DownloadServiceChannel::openExactAlarmSettings() {
    QCoro::Task<std::optional<QVariant>> calling = call(QStringLiteral("openExactAlarmSettings"), QVariant());
    co_await std::move(calling);
    co_return false;
}

QCoro::Task<std::optional<QVariant>> DownloadServiceChannel::call(QString, QVariant) {
    // No native download service in this build: nothing is sent.
    co_return std::nullopt;
}

const Provider<std::shared_ptr<DownloadServiceChannel>> downloadServiceChannelProvider(
    "downloadServiceChannelProvider", [](Ref&) { return std::make_shared<DownloadServiceChannel>(); });

}  // namespace kx

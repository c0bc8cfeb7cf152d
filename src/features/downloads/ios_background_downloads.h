// Keeps downloads going while an iOS app is in the background: asks the system for
// background time when a download runs, and holds the queue when that time is refused
// or runs out, until the app comes back. Only started on iOS.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

namespace kx {

class DownloadQueue;
class MethodChannel;

// The system's background time.
class IosBackgroundTime {
public:
    using OnExpiring = std::function<QCoro::Task<>()>;
    virtual ~IosBackgroundTime() = default;
    // True when background time was granted.
    virtual QCoro::Task<bool> begin() = 0;
    // Gives it back.
    virtual QCoro::Task<> end() = 0;
    // Run when the granted time is about to run out.
    virtual void setOnExpiring(OnExpiring onExpiring) = 0;
};

inline constexpr char iosBackgroundDownloadChannel[] = "vn.korvanta.app/ios_bg_download";

// Over the channel "vn.korvanta.app/ios_bg_download": "begin" answers a boolean, "end"
// answers nothing, the native side calls "expiring".
class MethodChannelIosBackgroundTime final : public IosBackgroundTime {
public:
    // The app's messenger when none.
    explicit MethodChannelIosBackgroundTime(std::shared_ptr<MethodChannel> channel = nullptr);
    ~MethodChannelIosBackgroundTime() override;

    // Any error, or an answer that is not true, is false.
    QCoro::Task<bool> begin() override;
    // Errors are ignored.
    QCoro::Task<> end() override;
    void setOnExpiring(OnExpiring onExpiring) override;

private:
    std::shared_ptr<MethodChannel> m_channel;
};

// The app's hide and show events.
class IosAppLifecycle : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void hidden();
    void shown();
};

// Follows the application's state: hidden when it leaves the active state, shown when
// it returns to it.
class ApplicationIosLifecycle final : public IosAppLifecycle {
    Q_OBJECT
public:
    explicit ApplicationIosLifecycle(QObject* parent = nullptr);
};

class IosBackgroundDownloads : public std::enable_shared_from_this<IosBackgroundDownloads> {
public:
    using LifecycleFactory = std::function<std::unique_ptr<IosAppLifecycle>()>;

    IosBackgroundDownloads(std::shared_ptr<DownloadQueue> queue, std::shared_ptr<IosBackgroundTime> time,
                           LifecycleFactory lifecycle = {});
    ~IosBackgroundDownloads();

    // Registers the expiry handler and starts listening to hide and show; once only.
    void start();
    QCoro::Task<> onBackground();
    QCoro::Task<> onForeground();
    // Holds the queue and gives the time back; a failed hold is passed on after that.
    QCoro::Task<> onExpiring();
    void dispose();

    bool inBackground() const { return m_inBackground; }
    bool holdingTime() const { return m_holdingTime; }

private:
    std::shared_ptr<DownloadQueue> m_queue;
    std::shared_ptr<IosBackgroundTime> m_time;
    LifecycleFactory m_lifecycleFactory;
    std::unique_ptr<IosAppLifecycle> m_lifecycle;
    bool m_inBackground = false;
    bool m_holdingTime = false;
};

extern const Provider<std::shared_ptr<IosBackgroundTime>> iosBackgroundTimeProvider;
extern const Provider<std::shared_ptr<IosBackgroundDownloads>> iosBackgroundDownloadsProvider;

}  // namespace kx

/*
 * Turns the app's hide and show signals and the native expiry call into hold and release calls on
 * the download queue. start() registers the expiry handler and builds the lifecycle object, whose
 * signals then launch onBackground() and onForeground() as detached tasks. These two and
 * onExpiring() share two flags: m_inBackground filters repeated signals, and m_holdingTime records
 * whether there is granted time to give back. A shared_ptr has to own the object before start(),
 * since the handlers reach it through a weak pointer.
 */
#include "features/downloads/ios_background_downloads.h"

#include "core/offline/download_queue.h"
#include "services/downloads/download_queue_provider.h"
#include "platform/async/spawn.h"
#include "platform/channel/method_channel.h"
#include "platform/channel/standard_message_codec.h"

#include <QGuiApplication>

namespace kx {

namespace {

// Takes the pointer by value so the coroutine frame keeps the channel alive even if the object
// that asked is destroyed before the answer.
QCoro::Task<bool> iosTimeBegin(std::shared_ptr<MethodChannel> channel) {
    try {
        QCoro::Task<QVariant> asking = channel->invokeMethod(QStringLiteral("begin"));
        const QVariant answer = co_await std::move(asking);
        // The type is checked first because toBool() also converts other types: an integer 1 would
        // otherwise count as a grant.
        co_return answer.metaType().id() == QMetaType::Bool && answer.toBool();
    } catch (...) {
        // No native side, or it failed: no background time.
    }
    co_return false;
}

QCoro::Task<> iosTimeEnd(std::shared_ptr<MethodChannel> channel) {
    try {
        QCoro::Task<QVariant> telling = channel->invokeMethod(QStringLiteral("end"));
        co_await std::move(telling);
    } catch (...) {
        // Nothing to give back on a missing native side.
    }
}

}  // namespace

MethodChannelIosBackgroundTime::MethodChannelIosBackgroundTime(std::shared_ptr<MethodChannel> channel)
    : m_channel(channel ? std::move(channel)
                        : std::make_shared<MethodChannel>(QString::fromLatin1(iosBackgroundDownloadChannel))) {}

MethodChannelIosBackgroundTime::~MethodChannelIosBackgroundTime() = default;

QCoro::Task<bool> MethodChannelIosBackgroundTime::begin() {
    return iosTimeBegin(m_channel);
}

QCoro::Task<> MethodChannelIosBackgroundTime::end() {
    return iosTimeEnd(m_channel);
}

void MethodChannelIosBackgroundTime::setOnExpiring(OnExpiring onExpiring) {
    m_channel->setMethodCallHandler([onExpiring](const MethodCall& call, MethodResult result) {
        if (call.method != QLatin1String("expiring")) {
            result.success();
            return;
        }
        // Answered with nothing once the expiry work is done, failed or not.
        spawn(
            onExpiring(), [result] { result.success(); }, [result](std::exception_ptr) { result.success(); });
    });
}

ApplicationIosLifecycle::ApplicationIosLifecycle(QObject* parent) : IosAppLifecycle(parent) {
    // The cast gives null without a QGuiApplication, and then neither signal is emitted.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // Inactive, hidden and suspended all count as hidden, so one trip to the background
            // can emit hidden() more than once; onBackground() ignores the repeats.
            if (state == Qt::ApplicationActive)
                emit shown();
            else
                emit hidden();
        });
    }
}

IosBackgroundDownloads::IosBackgroundDownloads(std::shared_ptr<DownloadQueue> queue,
                                               std::shared_ptr<IosBackgroundTime> time, LifecycleFactory lifecycle)
    : m_queue(std::move(queue)), m_time(std::move(time)), m_lifecycleFactory(std::move(lifecycle)) {
    if (!m_lifecycleFactory)
        m_lifecycleFactory = [] { return std::make_unique<ApplicationIosLifecycle>(); };
}

IosBackgroundDownloads::~IosBackgroundDownloads() = default;

void IosBackgroundDownloads::start() {
    if (m_lifecycle)
        return;
    // A strong pointer would form a cycle, as this object owns m_lifecycle, whose connections hold
    // the lambdas below.
    std::weak_ptr<IosBackgroundDownloads> weak = weak_from_this();
    m_time->setOnExpiring([weak]() -> QCoro::Task<> {
        if (const std::shared_ptr<IosBackgroundDownloads> self = weak.lock())
            return self->onExpiring();
        return []() -> QCoro::Task<> { co_return; }();
    });
    m_lifecycle = m_lifecycleFactory();
    QObject::connect(m_lifecycle.get(), &IosAppLifecycle::hidden, m_lifecycle.get(), [weak] {
        if (const std::shared_ptr<IosBackgroundDownloads> self = weak.lock())
            spawnDetached(self->onBackground());
    });
    QObject::connect(m_lifecycle.get(), &IosAppLifecycle::shown, m_lifecycle.get(), [weak] {
        if (const std::shared_ptr<IosBackgroundDownloads> self = weak.lock())
            spawnDetached(self->onForeground());
    });
}

QCoro::Task<> IosBackgroundDownloads::onBackground() {
    std::shared_ptr<IosBackgroundDownloads> self = shared_from_this();
    if (m_inBackground)
        co_return;
    // Set before the check for a running download, so a later show is handled even when nothing
    // was downloading at this point.
    m_inBackground = true;
    if (!m_queue->runningId())
        co_return;
    QCoro::Task<bool> asking = m_time->begin();
    const bool granted = co_await std::move(asking);
    m_holdingTime = granted;
    if (!granted) {
        QCoro::Task<> holding = m_queue->hold();
        co_await std::move(holding);
    }
}

QCoro::Task<> IosBackgroundDownloads::onForeground() {
    std::shared_ptr<IosBackgroundDownloads> self = shared_from_this();
    if (!m_inBackground)
        co_return;
    m_inBackground = false;
    // False after a refused request or an expiry, where there is no time left to return; the
    // release below still runs, as those are the cases that held the queue.
    if (m_holdingTime) {
        m_holdingTime = false;
        QCoro::Task<> ending = m_time->end();
        co_await std::move(ending);
    }
    QCoro::Task<> releasing = m_queue->release();
    co_await std::move(releasing);
}

QCoro::Task<> IosBackgroundDownloads::onExpiring() {
    std::shared_ptr<IosBackgroundDownloads> self = shared_from_this();
    std::exception_ptr holdFailure;
    try {
        QCoro::Task<> holding = m_queue->hold();
        co_await std::move(holding);
    } catch (...) {
        // A co_await is not allowed inside a catch block, so the failure is kept and rethrown once
        // the time is given back.
        holdFailure = std::current_exception();
    }
    // m_inBackground is left as it is, so the next show still reaches release().
    m_holdingTime = false;
    QCoro::Task<> ending = m_time->end();
    co_await std::move(ending);
    if (holdFailure)
        std::rethrow_exception(holdFailure);
}

void IosBackgroundDownloads::dispose() {
    // Destroying the lifecycle object drops both signal connections; tasks already running finish
    // on their own reference.
    m_lifecycle.reset();
}

const Provider<std::shared_ptr<IosBackgroundTime>> iosBackgroundTimeProvider(
    "iosBackgroundTimeProvider", [](Ref&) { return std::make_shared<MethodChannelIosBackgroundTime>(); });

const Provider<std::shared_ptr<IosBackgroundDownloads>> iosBackgroundDownloadsProvider(
    "iosBackgroundDownloadsProvider", [](Ref& ref) {
        auto downloads = std::make_shared<IosBackgroundDownloads>(ref.watch(downloadQueueProvider),
                                                                  ref.watch(iosBackgroundTimeProvider));
        ref.onDispose([downloads] { downloads->dispose(); });
        // Not started here: the signals stay unconnected until start() is called.
        return downloads;
    });

}  // namespace kx

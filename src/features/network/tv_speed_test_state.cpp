/*
 * Drives a speed test on the TV, where the first test starts by itself. Opening the view waits for
 * a window and then a drawn frame before it calls start. That needs a network kind: it uses the
 * latest one known, or waits for the provider or a timer, and kindKnown then hands the kind to the
 * session. The session owns the test and its figures; this class forwards its change signal and
 * words the figures for the TV card.
 */
#include "features/network/tv_speed_test_state.h"

#include "core/netquality/format_mbps.h"
#include "core/netquality/network_info_providers.h"
#include "features/network/speed_test_screen_state.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace kx {

// The connection is used twice in turn, first for the view getting a window and then for that
// window's first frame, so dropping it ends whichever step is pending.
struct TvSpeedTestState::Held {
    ProviderSubscription network;
    QMetaObject::Connection firstFrame;
};

TvSpeedTestState::TvSpeedTestState(QObject* parent) : QObject(parent), m_held(std::make_unique<Held>()) {
    connect(&m_session, &SpeedTestSession::changed, this, &TvSpeedTestState::changed);
    // The timer bounds the wait for a network kind. When it runs out the test goes ahead as
    // NetKind::other instead of hanging.
    m_kindWait.setSingleShot(true);
    m_kindWait.setInterval(2000);
    connect(&m_kindWait, &QTimer::timeout, this, [this] { kindKnown(NetKind::other); });
}

TvSpeedTestState::~TvSpeedTestState() {
    QObject::disconnect(m_held->firstFrame);
}

void TvSpeedTestState::open(QQuickItem* view, const QVariantList& variantRates) {
    open(ScreenContext::of(view), speedVariantRatesFrom(variantRates));
    // The first test starts once the view has been drawn.
    if (!view)
        return;
    if (view->window()) {
        startAfterFrameOf(view->window());
    } else {
        // A view that is not yet in a scene has no window. The signal also comes with null when an
        // item leaves its window, so that case keeps waiting.
        m_held->firstFrame = connect(view, &QQuickItem::windowChanged, this, [this](QQuickWindow* window) {
            if (!window)
                return;
            QObject::disconnect(m_held->firstFrame);
            startAfterFrameOf(window);
        });
    }
}

// Qt Quick may emit frameSwapped from its render thread, so the queued connection brings the call
// back to this object's thread. The signal comes with each frame, hence the disconnect before the
// start.
void TvSpeedTestState::startAfterFrameOf(QQuickWindow* window) {
    m_held->firstFrame = connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            QObject::disconnect(m_held->firstFrame);
            start();
        },
        Qt::QueuedConnection);
}

void TvSpeedTestState::open(const ScreenContext& screen, const QList<VariantRate>& rates) {
    m_screen = screen;
    m_session.open(screen, rates);
    if (ProviderContainer* container = screen.container()) {
        m_held->network = container->listen(
            networkInfoProvider,
            [this](const AsyncValue<NetworkInfo>& info) {
                // A value is remembered even when no start is waiting, so a later start can go at
                // once. While one waits, a value or an error releases it, and a state that is
                // neither leaves it waiting for the timer.
                if (info.hasValue())
                    m_latestKind = info.value().kind;
                if (info.hasValue() && m_waitingForKind)
                    kindKnown(info.value().kind);
                else if (info.showsError() && m_waitingForKind)
                    kindKnown(NetKind::other);
                // The server line names the latest kind, so it must refresh even when no test is
                // affected.
                emit changed();
            },
            true);
    }
}

void TvSpeedTestState::act() {
    if (m_session.phase() == SpeedTestPhase::running)
        cancel();
    else
        start();
}

void TvSpeedTestState::start() {
    // A second press during the wait or the test is ignored, so one wait leads to one test.
    if (!m_screen.mounted() || m_session.phase() == SpeedTestPhase::running || m_waitingForKind)
        return;
    if (m_latestKind) {
        kindKnown(*m_latestKind);
        return;
    }
    m_waitingForKind = true;
    m_kindWait.start();
}

// Reached from a known kind, the provider or the timer. Clearing the flag and stopping the timer
// first keeps a later answer from starting another test. The screen is checked again because it
// may have closed during the wait.
void TvSpeedTestState::kindKnown(NetKind kind) {
    m_waitingForKind = false;
    m_kindWait.stop();
    if (!m_screen.mounted())
        return;
    m_session.start(kind, QStringLiteral("TV chưa có mạng. Kết nối Wi-Fi hoặc cắm dây mạng rồi đo lại."));
}

void TvSpeedTestState::cancel() {
    m_session.cancel();
}

// The test is cancelled before leaving, and this happens even when there is no router to navigate
// with.
void TvSpeedTestState::back() {
    if (m_session.phase() == SpeedTestPhase::running)
        m_session.cancel();
    Router* router = m_screen.router();
    if (!router)
        return;
    router->popOrGo(QStringLiteral("/tai-khoan"));
}

QString TvSpeedTestState::phase() const {
    return speedTestPhaseName(m_session.phase());
}

// A finished result keeps the kind it was measured on. After a Wi-Fi test the line still says
// Wi-Fi if the cable is plugged in later; in the other phases it follows the current network.
QString TvSpeedTestState::serverLine() const {
    const NetKind kind =
        m_session.phase() == SpeedTestPhase::done ? m_session.measuredKind() : m_latestKind.value_or(NetKind::other);
    return QStringLiteral("Tới máy chủ phim KORVANTA · ") + speedNetworkLabel(kind);
}

double TvSpeedTestState::speedFraction() const {
    return gaugeFraction(m_session.shownMbps());
}

// Uses the same gauge scale as speedFraction, so the mark and the needle can be compared directly.
double TvSpeedTestState::needFraction() const {
    return gaugeFraction(needMbpsOf(m_session.rates()));
}

QString TvSpeedTestState::needLine() const {
    return QStringLiteral("Vạch trắng: phim 4K cần ") + formatMbps(needMbpsOf(m_session.rates())) + QStringLiteral(" Mbps");
}

QString TvSpeedTestState::gaugeName() const {
    return formatMbps(m_session.shownMbps()) + QStringLiteral(" Mbps so với mức phim cần ") +
           formatMbps(needMbpsOf(m_session.rates())) + QStringLiteral(" Mbps");
}

QString TvSpeedTestState::latencyValue() const {
    return m_session.result() ? QString::number(m_session.result()->latencyMs) : QString();
}

QString TvSpeedTestState::jitterValue() const {
    return m_session.result() ? QString::number(m_session.result()->jitterMs) : QString();
}

// The verdict's advice replaces the general tip only for a finished test below green. Checking
// hasVerdict first is what makes reading the verdict valid.
QString TvSpeedTestState::tipText() const {
    if (hasVerdict() && m_session.verdict()->level != NetLevel::green)
        return m_session.verdict()->advice;
    return QStringLiteral("Cắm dây mạng cho TV (tốt nhất), hoặc chuyển sang Wi-Fi 5 GHz, đặt bộ phát gần TV. Mạng yếu "
                          "cố định thì tải tập về TV hoặc ổ USB rồi xem.");
}

bool TvSpeedTestState::hasVerdict() const {
    return m_session.hasVerdict();
}

int TvSpeedTestState::verdictLevel() const {
    return m_session.verdictLevel();
}

QString TvSpeedTestState::verdictHeadline() const {
    return m_session.verdictHeadline();
}

QString TvSpeedTestState::mainLabel() const {
    return m_session.actionLabel();
}

}  // namespace kx

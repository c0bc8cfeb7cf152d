/*
 * Turns the controller's state into the texts and flags the page binds to. start builds the
 * controller from the container's providers, forwards its change signal and arms a one-second
 * tick. The getters keep no copies: each reads the controller's current state, and falls back to
 * loading or empty values before start. Code changes reach the page through both signals, while
 * the tick only refreshes the countdown.
 */
#include "features/tv_login/tv_login_flow_state.h"

#include "core/network/api_client.h"
#include "features/tv_login/tv_code_api.h"
#include "features/tv_login/tv_login_controller.h"
#include "features/tv_login/tv_login_text.h"
#include "features/tv_login/tv_scheduler.h"
#include "features/tv_login/tv_session_adopter.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"

#include <QQuickItem>

namespace kx {

namespace {

using namespace std::chrono_literals;

QString tvFlowPhaseName(TvLoginPhase phase) {
    switch (phase) {
    case TvLoginPhase::loading:
        return QStringLiteral("loading");
    case TvLoginPhase::waiting:
        return QStringLiteral("waiting");
    case TvLoginPhase::error:
        return QStringLiteral("error");
    case TvLoginPhase::signingIn:
        return QStringLiteral("signingIn");
    case TvLoginPhase::done:
        return QStringLiteral("done");
    }
    return QString();
}

}  // namespace

const Provider<std::shared_ptr<TvScheduler>> tvLoginSchedulerProvider("tvLoginSchedulerProvider", [](Ref&) {
    return std::shared_ptr<TvScheduler>(RealTvScheduler::shared());
});

TvLoginFlowState::TvLoginFlowState(QObject* parent) : QObject(parent) {}

// The tick goes first so it cannot fire during teardown. dispose then cuts the signal connections
// before the controller is destroyed.
TvLoginFlowState::~TvLoginFlowState() {
    m_tick.reset();
    if (m_controller)
        m_controller->dispose();
}

void TvLoginFlowState::start(QQuickItem* view) {
    start(ScreenContext::of(view));
}

// Takes effect once. Without a container nothing is stored, so a later call can still succeed.
void TvLoginFlowState::start(const ScreenContext& screen) {
    ProviderContainer* container = screen.container();
    if (m_controller || !container)
        return;
    m_screen = screen;
    m_resolveBase = container->read(apiBaseResolverProvider);
    m_scheduler = container->read(tvLoginSchedulerProvider);
    ScreenContext context = screen;
    // Captures a copy of the screen context instead of `this`. The page may be gone by the time
    // the session is adopted, so mounted() is checked before navigating.
    auto leave = [context](const SignedIn&) {
        if (context.mounted() && context.router())
            context.router()->go(QStringLiteral("/"));
    };
    m_controller = std::make_unique<TvLoginController>(container->read(tvCodeApiProvider),
                                                       container->read(tvSessionAdopterProvider), m_scheduler,
                                                       std::move(leave));
    // Connected before start(), which publishes the loading state during the call.
    // countdownChanged is sent along because the countdown text also depends on whether there is a
    // code.
    connect(m_controller.get(), &TvLoginController::changed, this, &TvLoginFlowState::changed);
    connect(m_controller.get(), &TvLoginController::changed, this, &TvLoginFlowState::countdownChanged);
    m_controller->start();
    m_tick = m_scheduler->after(1s, [this] { tick(); });
}

// Each tick arms the next one, so returning on an unmounted screen ends the chain. The countdown
// is refreshed only while waiting, the phase in which a code is running out.
void TvLoginFlowState::tick() {
    if (!m_screen.mounted())
        return;
    if (m_controller && m_controller->state().phase == TvLoginPhase::waiting)
        emit countdownChanged();
    m_tick = m_scheduler->after(1s, [this] { tick(); });
}

void TvLoginFlowState::retry() {
    if (m_controller)
        m_controller->retry();
}

QString TvLoginFlowState::phase() const {
    return tvFlowPhaseName(m_controller ? m_controller->state().phase : TvLoginPhase::loading);
}

// Guards the getters that read the code. It can stay true during signingIn and done, because the
// controller carries the code into those states.
bool TvLoginFlowState::hasCode() const {
    return m_controller && m_controller->state().code.has_value();
}

QString TvLoginFlowState::codeText() const {
    return hasCode() ? formatTvCodeDisplay(*m_controller->state().code) : QString();
}

// Spaces the characters so a reader spells them out: "ABCD-EFGH" becomes "A B C D - E F G H" after
// the prefix.
QString TvLoginFlowState::codeSpoken() const {
    if (!hasCode())
        return QString();
    QStringList characters;
    for (const QChar c : *m_controller->state().code)
        characters << QString(c);
    return QStringLiteral("Mã đăng nhập ") + characters.join(u' ');
}

// The trailing space in the text with a code is needed, as timerSpoken appends the countdown
// directly. Without a code the countdown is empty and the loading text stands alone.
QString TvLoginFlowState::timerText() const {
    return hasCode() ? QStringLiteral("Mã đổi sau ") : QStringLiteral("Đang lấy mã…");
}

QString TvLoginFlowState::countdown() const {
    return hasCode() ? formatTvCountdown(m_controller->remaining()) : QString();
}

QString TvLoginFlowState::timerSpoken() const {
    return timerText() + countdown();
}

QString TvLoginFlowState::notice() const {
    return m_controller ? m_controller->state().notice.value_or(QString()) : QString();
}

// The error phase shares the loading text here; the reason for the error comes from errorMessage.
QString TvLoginFlowState::statusText() const {
    if (!m_controller)
        return QStringLiteral("Đang lấy mã đăng nhập…");
    const TvLoginState& state = m_controller->state();
    switch (state.phase) {
    case TvLoginPhase::signingIn:
    case TvLoginPhase::done:
        return QStringLiteral("Đã xác nhận, đang đăng nhập…");
    case TvLoginPhase::waiting:
        return state.reconnecting ? QStringLiteral("Mất kết nối, TV đang thử lại…")
                                  : QStringLiteral("Đang chờ xác nhận trên điện thoại");
    case TvLoginPhase::loading:
    case TvLoginPhase::error:
        break;
    }
    return QStringLiteral("Đang lấy mã đăng nhập…");
}

// The phase is checked too, so the mark is tied to a code that is being polled.
bool TvLoginFlowState::reconnecting() const {
    return m_controller && m_controller->state().phase == TvLoginPhase::waiting && m_controller->state().reconnecting;
}

QString TvLoginFlowState::qrData() const {
    return hasCode() ? tvLoginQrData(m_resolveBase ? m_resolveBase() : QString(), *m_controller->state().code) : QString();
}

QString TvLoginFlowState::errorMessage() const {
    return tvLoginErrorMessage(m_controller ? m_controller->state().error : std::nullopt);
}

bool TvLoginFlowState::networkError() const {
    return m_controller && m_controller->state().error && m_controller->state().error->isNetwork();
}

}  // namespace kx

/*
 * Shows the parked question as a card and runs its take-over. Changes of the provider and steps of
 * the take-over both end in refresh(), which rebuilds the card from the question and this object's
 * own fields. An answer that is neither too many streams nor a failure closes the route and
 * travels back as its result; the other outcomes keep the card open with an error text.
 */
#include "features/player/other_device_screen_state.h"

#include "features/player/other_device_request.h"
#include "features/player/other_device_view_state.h"
#include "platform/async/spawn.h"
#include "platform/router/router.h"
#include "ui/icons/other_device_icons.h"

#include <QLoggingCategory>
#include <QPointer>

namespace kx {

namespace {
Q_LOGGING_CATEGORY(otherDeviceScreenLog, "kx.player.otherdevice")
}

OtherDeviceScreenState::OtherDeviceScreenState(QObject* parent)
    : ScreenViewState(parent), m_view(new OtherDeviceViewState(this)) {
    connect(this, &ScreenViewState::viewChanged, this, &OtherDeviceScreenState::attach);
}

OtherDeviceScreenState::~OtherDeviceScreenState() = default;

QString OtherDeviceScreenState::emptyIcon() const {
    return OtherDeviceIcons::devices();
}

void OtherDeviceScreenState::attach() {
    m_subscription.reset();
    ProviderContainer* container = screen().container();
    if (container) {
        m_subscription = container->listen(pendingOtherDeviceProvider, [this](const auto&) { refresh(); });
    }
    // Also runs without a container, so a lost view turns the question to none.
    refresh();
}

void OtherDeviceScreenState::refresh() {
    ProviderContainer* container = screen().container();
    std::optional<OtherDeviceRequest> question;
    if (container)
        question = container->read(pendingOtherDeviceProvider);
    const bool had = m_hasQuestion;
    m_hasQuestion = question.has_value();
    if (question) {
        OtherDeviceViewState::Content content;
        content.mode = OtherDeviceMode::pending;
        // Device and message switch together once a take-over has named another device; the parked
        // question itself stays as it was.
        content.device = m_replacedDevice ? m_replacedDevice : std::optional<OtherDevice>(question->device);
        content.message = m_replacedDevice ? m_replacedMessage : std::optional<QString>(question->message);
        content.busy = m_busy;
        content.errorText = m_error;
        m_view->show(std::move(content), [this] { takeOver(); }, [this] { leave(); });
    }
    // Sent after the card is filled, so listeners find its content ready, and only when a question
    // appears or goes.
    if (had != m_hasQuestion)
        emit questionChanged();
}

void OtherDeviceScreenState::leave() {
    Router* router = screen().router();
    if (!router)
        return;
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/"));
}

void OtherDeviceScreenState::takeOver() {
    // runTakeOver() sets the flag before its first wait, so a second press during a running
    // take-over is dropped here.
    if (m_busy)
        return;
    spawnDetached(runTakeOver());
}

QCoro::Task<> OtherDeviceScreenState::runTakeOver() {
    ProviderContainer* container = screen().container();
    if (!container)
        co_return;
    // A copy held across the wait: the callable must outlive the coroutine it starts, even if the
    // provider is cleared meanwhile.
    const std::optional<OtherDeviceRequest> question = container->read(pendingOtherDeviceProvider);
    if (!question || !question->takeOver)
        co_return;
    // The device on the card: after a too-many-streams answer, the one that plays now.
    const OtherDevice device = m_replacedDevice.value_or(question->device);
    m_busy = true;
    m_error.reset();
    refresh();

    QPointer<OtherDeviceScreenState> self(this);
    std::optional<PlayStartResult> answer;
    try {
        auto running = question->takeOver(device);
        answer = co_await std::move(running);
    } catch (const std::exception& e) {
        qCWarning(otherDeviceScreenLog) << "take-over failed:" << e.what();
    } catch (...) {
        qCWarning(otherDeviceScreenLog) << "take-over failed";
    }
    // This object may be gone after the wait, so the guard is tested before any member is touched.
    if (!self || !screen().mounted())
        co_return;
    m_busy = false;
    // No answer means the call threw; the details went to the log and the card shows the general
    // text.
    if (!answer) {
        m_error = otherDeviceGenericError;
        refresh();
        co_return;
    }
    if (const auto* again = std::get_if<PlayStartTooManyStreams>(&*answer)) {
        // If A was parked and the answer names B, the card now shows B and the next press stops B.
        m_replacedDevice = again->otherDevice;
        m_replacedMessage = again->message;
        m_error = otherDeviceReplayedError;
        refresh();
        co_return;
    }
    if (const auto* failed = std::get_if<PlayStartFailed>(&*answer)) {
        m_error = takeOverErrorText(*failed);
        refresh();
        co_return;
    }
    refresh();
    if (Router* router = screen().router())
        router->popWithResult(QVariant::fromValue(*answer));
}

}  // namespace kx

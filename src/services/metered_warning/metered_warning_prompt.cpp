/*
 * Runs the question from start to answer: ask the rules whether it is due, build the model for the
 * page's layout, open the popup and turn its result into a decision. The two entry points share
 * the popup and the input mapping but differ in form object and in who records the answer. Each
 * wait may outlast the page or the container, so what is used afterwards is checked first.
 */
#include "services/metered_warning/metered_warning_prompt.h"

#include "core/layout/current_layout.h"
#include "core/layout/tv_design_scale.h"
#include "services/metered_warning/metered_warning_form_item.h"
#include "services/metered_warning/metered_warning_model.h"
#include "services/metered_warning/metered_warning_rules.h"
#include "services/metered_warning/tv_metered_text.h"
#include "services/metered_warning/tv_metered_warning_item.h"
#include "ui/modal_route.h"

#include <QPointer>
#include <QQuickItem>

namespace kx {

namespace {

// What the caller knows of the episode, on the network and layout it is asked on.
template <typename PromptInput>
MeteredWarningInput modelInputOf(const PromptInput& input, const NetworkInfo& network, AppLayout layout) {
    // Works for both prompt inputs because they name these fields alike. heaviestLabel is not
    // copied, as only the TV input has one; the other forms keep the default "4K".
    MeteredWarningInput modelInput;
    modelInput.bitrateAvgKbps = input.bitrateAvgKbps;
    modelInput.durationSec = input.durationSec;
    modelInput.episodeLabel = input.episodeLabel;
    modelInput.info = network;
    modelInput.layout = layout;
    modelInput.lighterBytes = input.lighterBytes;
    modelInput.resumeSec = input.resumeSec;
    modelInput.sizeBytes = input.sizeBytes;
    return modelInput;
}

const QUrl& meteredPromptPopupUrl() {
    static const QUrl url(QStringLiteral("qrc:/Korvanta/features/network/MeteredWarningPopup.qml"));
    return url;
}

}  // namespace

QCoro::Task<std::optional<MeteredDecision>> showMeteredWarning(QQuickItem* context, ProviderContainer& container,
                                                               MeteredPromptInput input) {
    // The page can be destroyed during a wait; the guarded pointer then turns null instead of
    // dangling.
    QPointer<QQuickItem> page = context;
    // Taken before the first wait, because the container is held only by reference and could not
    // be asked once it is gone.
    const std::weak_ptr<const bool> containerLives = container.lifetime();
    QCoro::Task<std::optional<NetworkInfo>> needed = meteredWarningNeeded(container);
    const std::optional<NetworkInfo> network = co_await std::move(needed);
    // No network means no question is due, which is an answer of its own: play on without restart.
    // An empty result is kept for a cancelled question.
    if (!network)
        co_return MeteredDecision::noQuestion();
    // Without a window there is nothing to show the popup over, so this ends like a cancelled
    // question.
    if (!page || !page->window())
        co_return std::nullopt;
    // Read after the wait, so the form fits the layout at the moment it opens.
    const AppLayout layout = kxLayoutOf(page);
    const MeteredWarningInput modelInput = modelInputOf(input, *network, layout);
    // Lives in this coroutine's frame, which stays alive while the popup is awaited, so the
    // pointer handed to QML is valid for that time. The flags the viewer sets are read from it
    // afterwards.
    MeteredWarningFormItem form(MeteredWarningModel::build(modelInput), layout == AppLayout::phone);
    QCoro::Task<std::optional<QVariant>> asking =
        showKxModal(page, meteredPromptPopupUrl(),
                    {{QStringLiteral("form"), QVariant::fromValue(&form)},
                     {QStringLiteral("layout"), int(layout)},
                     {QStringLiteral("designScale"), designScaleAround(page)}});
    const std::optional<QVariant> answer = co_await std::move(asking);
    // Cancelled or dismissed: no answer, nothing recorded.
    if (!answer)
        co_return std::nullopt;
    const MeteredDecision decision = form.decisionFor(MeteredWarningFormItem::Choice(answer->toInt()));
    // The answer still goes back to the caller when the container has gone; only the recording is
    // skipped.
    if (!containerLives.expired())
        recordMeteredDecision(container, decision, form.dontAskAgain());
    co_return decision;
}

QCoro::Task<std::optional<MeteredDecision>> showTvMeteredWarning(QQuickItem* context, ProviderContainer& container,
                                                                 TvMeteredPromptInput input) {
    QPointer<QQuickItem> page = context;
    // The last use of the container here, which is why this function needs no lifetime token.
    QCoro::Task<std::optional<NetworkInfo>> needed = meteredWarningNeeded(container);
    const std::optional<NetworkInfo> network = co_await std::move(needed);
    if (!network)
        co_return MeteredDecision::noQuestion();
    if (!page || !page->window())
        co_return std::nullopt;
    MeteredWarningInput modelInput = modelInputOf(input, *network, AppLayout::tv);
    // Set after the mapping, which leaves the default in place; the same label also goes into the
    // TV texts.
    modelInput.heaviestLabel = input.heaviestLabel;
    const MeteredWarningModel model = MeteredWarningModel::build(modelInput);
    TvMeteredWarningItem form(TvMeteredText::from(model, *network, input.heaviestLabel), model.bytesPerMinute,
                              input.allowDownload);
    QCoro::Task<std::optional<QVariant>> asking =
        showKxModal(page, meteredPromptPopupUrl(),
                    {{QStringLiteral("tvForm"), QVariant::fromValue(&form)},
                     {QStringLiteral("layout"), int(AppLayout::tv)},
                     {QStringLiteral("designScale"), designScaleAround(page)}});
    const std::optional<QVariant> answer = co_await std::move(asking);
    if (!answer)
        co_return std::nullopt;
    // The TV form never restarts.
    switch (MeteredWarningFormItem::Choice(answer->toInt())) {
    // The popup answers with the same enum numbers as on the other layouts.
    case MeteredWarningFormItem::Lighter:
        co_return MeteredDecision{MeteredChoice::lighter, false};
    case MeteredWarningFormItem::Later:
        co_return MeteredDecision{MeteredChoice::later, false};
    case MeteredWarningFormItem::Watch:
        break;
    }
    co_return MeteredDecision{MeteredChoice::watch, false};
}

}  // namespace kx

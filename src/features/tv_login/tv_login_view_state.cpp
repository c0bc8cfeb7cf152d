/*
 * Maps the configuration's load state to the page's mode by listening to its provider for as long
 * as the subscription member lives. Without a container the mode keeps its initial "flow".
 */
#include "features/tv_login/tv_login_view_state.h"

#include "core/config/app_config_provider.h"
#include "platform/provider/provider_container.h"

namespace kx {

TvLoginViewState::TvLoginViewState(QObject* parent) : QObject(parent) {
    attach(ProviderContainer::global());
}

TvLoginViewState::TvLoginViewState(ProviderContainer& container, QObject* parent) : QObject(parent) {
    attach(&container);
}

void TvLoginViewState::attach(ProviderContainer* container) {
    if (!container)
        return;
    // A value is looked for first, so a reload that still carries one does not bring back the
    // spinner. A failed load without a value opens the flow.
    m_config = container->listen(
        appConfigProvider,
        [this](const AsyncValue<LoadedConfig>& config) {
            if (config.hasValue())
                setMode(config.value().config.features.tvLogin ? QStringLiteral("flow") : QStringLiteral("disabled"));
            else if (config.isLoading())
                setMode(QStringLiteral("loading"));
            else
                setMode(QStringLiteral("flow"));
        },
        true);
}

void TvLoginViewState::setMode(const QString& mode) {
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit modeChanged();
}

}  // namespace kx

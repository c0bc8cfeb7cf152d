// Asks for one of an enumeration setting's values with the settings picker and stores
// the pick; the settings page and the account hub's quick settings both ask this way.
#pragma once

#include "services/settings/app_settings.h"
#include "services/settings/setting_enums.h"
#include "services/settings/settings_options.h"
#include "platform/provider/provider_container.h"
#include "ui/screen_context.h"

#include <QCoro/QCoroTask>

namespace kx {

template <typename E>
QList<SettingsOption<E>> enumOptions() {
    QList<SettingsOption<E>> options;
    for (const auto& entry : enumTexts(E{}))
        options.append({entry.value, entry.label, std::nullopt});
    return options;
}

// The current value marked; a pick is stored even when it equals the current value, a
// dismissal stores nothing.
template <typename E>
QCoro::Task<> pickSetting(ScreenContext screen, const SettingKey<E>& key, QString title) {
    ProviderContainer* container = screen.container();
    const E current = container->read(appSettingsValueProvider).get(key);
    const std::optional<E> picked = co_await showSettingsOptions(screen.view(), enumOptions<E>(), current, title);
    if (picked && screen.container())
        co_await screen.container()->notifier(appSettingsProvider).set(key, *picked);
}

}  // namespace kx

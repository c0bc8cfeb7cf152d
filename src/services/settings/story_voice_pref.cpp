/*
 * Names the preferred story voice and lets the user change it. The picker reads the voices and the
 * stored key through providers, offers them with an empty key standing for the default, writes the
 * pick through the story preferences and then invalidates the provider of the stored choice so
 * that it is read again.
 */
#include "services/settings/story_voice_pref.h"

#include "data/repositories/story_providers.h"
#include "services/settings/settings_options.h"
#include "platform/provider/await_settled.h"
#include "ui/screen_context.h"

namespace kx {

QString storyVoicePrefLabel(const std::optional<QString>& preferred, const QList<StoryVoice>& voices) {
    if (preferred) {
        for (const StoryVoice& voice : voices) {
            if (voice.key == *preferred)
                return voice.label();
        }
    }
    return QStringLiteral("Mặc định");
}

QCoro::Task<> pickPreferredStoryVoice(ScreenContext screen) {
    ProviderContainer* container = screen.container();
    if (!container)
        co_return;
    const AsyncValue<QList<StoryVoice>> voicesState = co_await awaitSettled(*container, storyVoicesProvider);
    const AsyncValue<std::optional<QString>> preferredState =
        co_await awaitSettled(*container, storyPreferredVoiceProvider);
    // Both waits can outlast the screen, so this is checked before its view is used for the
    // picker.
    if (!screen.mounted())
        co_return;
    const QList<StoryVoice> voices = voicesState.valueOr({});
    const std::optional<QString> preferred = preferredState.valueOr(std::nullopt);

    QList<SettingsOption<QString>> options{
        {QString(), QStringLiteral("Mặc định"), QStringLiteral("Dùng giọng mặc định của từng truyện")}};
    // Stays empty when the stored key matches no listed voice, which marks the default row as
    // current.
    QString selected;
    for (const StoryVoice& voice : voices) {
        options.append({voice.key, voice.label(), std::nullopt});
        if (preferred && voice.key == *preferred)
            selected = voice.key;
    }
    // Taken before the picker opens, so storing the pick does not depend on the screen still
    // having a container.
    const std::shared_ptr<StoryPrefs> prefs = container->read(storyPrefsProvider);
    QCoro::Task<std::optional<QString>> picking =
        showSettingsOptions(screen.view(), options, selected, QStringLiteral("Giọng đọc truyện ưu tiên"));
    const std::optional<QString> picked = co_await std::move(picking);
    if (!picked)
        co_return;
    // The default row's empty key is turned back into none here.
    co_await prefs->setPreferredVoice(picked->isEmpty() ? std::nullopt : picked);
    if (screen.container())
        screen.container()->invalidate(storyPreferredVoiceProvider);
}

}  // namespace kx

// Choosing among the episode's variants and mirrors while it plays: a picked variant
// (remembered for the title), the decoder fall-back, the switch offered after a playback
// error, and the mirror switches.
#pragma once

#include "core/player/play_mirror.h"
#include "core/player/playback_request.h"
#include "core/player/variant_choice.h"
#include "core/player/variant_selection.h"
#include "services/settings/app_settings.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class PlaybackSession;
class WatchVariantState;

class WatchQualityChoice {
public:
    // What the choice reads from and asks of its screen.
    struct Hooks {
        std::function<bool()> mounted;
        std::function<std::shared_ptr<PlaybackSession>()> session;
        std::function<WatchVariantState*()> variants;
        std::function<std::optional<QString>()> movieId;  // none before the title loaded
        // Remembers the choice for the title.
        std::function<QCoro::Task<>(QString movieId, VariantChoice choice)> storeChoice;
        std::function<const AppSettings&()> settings;
        // The screen's own copy of a setting, and the stored one (written without waiting).
        std::function<void(const SettingKey<bool>& key, bool value)> useSetting;
        std::function<void(const SettingKey<bool>& key, bool value)> storeSetting;
        std::function<VariantSelection(const VariantChoice&)> select;
        // Something the player shows changed.
        std::function<void()> rebuild;
        std::function<void(const QString& text, int durationMs)> showSnack;
        // Remembers the mirror for the network; may throw when there is no memory.
        std::function<void(const QString& mirrorId)> rememberMirror;
    };

    explicit WatchQualityChoice(Hooks hooks);
    ~WatchQualityChoice();
    WatchQualityChoice(const WatchQualityChoice&) = delete;
    WatchQualityChoice& operator=(const WatchQualityChoice&) = delete;

    // A menu entry by source id; nothing before the menu exists.
    void onVariantRequested(const QString& sourceId);
    // Stores the pick, then switches the session's source when it differs.
    QCoro::Task<> selectVariant(PlayerVariantOption option);
    // Steps down to an easier source, at most three times per screen.
    QCoro::Task<> onDecodeError();
    void onMirrorSwitched(const PlayMirror& mirror);
    QCoro::Task<> switchMirrorManually();
    // The switch offered after a playback error; empty when there is none.
    std::function<void()> switchAfterErrorOrNull();

private:
    Hooks m_hooks;
    std::shared_ptr<WatchQualityChoice*> m_alive;
};

}  // namespace kx

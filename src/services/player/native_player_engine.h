// What the watch screen needs of the native player engine that a phone or TV device
// would use (driven over its platform channel): the wiring it is made with. This desktop
// build has no native player; the factory is supplied where one exists.
#pragma once

#include "core/player/player_gesture_settings.h"
#include "core/player/subtitle_style.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace kx {

class PlayerEngine;

enum class PlayerSuggestion { download, speedTest };

// A native player's suggestion with its position when it made it.
struct PlayerSuggestionEvent {
    PlayerSuggestion suggestion = PlayerSuggestion::download;
    double positionSec = 0;
};

struct NativePlayerEngineOptions {
    std::function<QCoro::Task<PlayerGestureSettings>()> gestureSettings;
    std::function<QCoro::Task<SubtitleStyle>()> loadSubtitleStyle;
    std::function<void(const SubtitleStyle& style)> onSubtitleStyleChanged;
    // The frame-rate matching argument of the settings; none leaves the device's choice.
    std::function<QCoro::Task<std::optional<bool>>()> matchFrameRate;
    std::set<PlayerSuggestion> suggestActions;
    std::function<void(const QString& mirrorId)> onMirrorChanged;
};

using NativePlayerEngineFactory = std::function<std::shared_ptr<PlayerEngine>(NativePlayerEngineOptions options)>;

// Fails when read in a build without a native player.
extern const Provider<NativePlayerEngineFactory> nativePlayerEngineFactoryProvider;

}  // namespace kx

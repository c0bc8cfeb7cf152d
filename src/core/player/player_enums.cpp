#include "core/player/player_enums.h"

namespace kx {

QString toString(PlayerState state) {
    switch (state) {
        case PlayerState::opening:
            return QStringLiteral("PlayerState.opening");
        case PlayerState::buffering:
            return QStringLiteral("PlayerState.buffering");
        case PlayerState::playing:
            return QStringLiteral("PlayerState.playing");
        case PlayerState::paused:
            return QStringLiteral("PlayerState.paused");
        case PlayerState::ended:
            return QStringLiteral("PlayerState.ended");
    }
    return {};
}

QString toString(SourceKind kind) {
    return QStringLiteral("SourceKind.") + sourceKindName(kind);
}

QString toString(AudioPreference preference) {
    return preference == AudioPreference::dub ? QStringLiteral("AudioPreference.dub")
                                              : QStringLiteral("AudioPreference.original");
}

QString sourceKindName(SourceKind kind) {
    return kind == SourceKind::hls ? QStringLiteral("hls") : QStringLiteral("mkv");
}

}  // namespace kx

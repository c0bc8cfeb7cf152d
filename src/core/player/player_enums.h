// The small enumerations every player speaks: the engine's state, the stream kind and the
// viewer's preferred audio. Text forms are the type name, a point and the value name.
#pragma once

#include <QString>

namespace kx {

// Order is relied on: states are compared by index.
enum class PlayerState { opening, buffering, playing, paused, ended };
// The value's name is also its service name.
enum class SourceKind { mkv, hls };
enum class AudioPreference { original, dub };

QString toString(PlayerState state);           // "PlayerState.playing"
QString toString(SourceKind kind);             // "SourceKind.hls"
QString toString(AudioPreference preference);  // "AudioPreference.dub"

// "mkv" or "hls".
QString sourceKindName(SourceKind kind);

}  // namespace kx

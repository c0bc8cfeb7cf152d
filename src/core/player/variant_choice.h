// The viewer's remembered quality choice: a variant, a stream kind and a frame rate, each
// optional. The empty choice means automatic.
#pragma once

#include "core/player/play_source.h"
#include "core/player/player_enums.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace kx {

struct VariantChoice {
    std::optional<SourceVariant> variant;
    std::optional<SourceKind> kind;
    std::optional<qint64> fps;

    bool isAutomatic() const { return !variant && !kind && !fps; }

    // {"variant": service name or null, "kind": "mkv"/"hls" or null, "fps" only when set},
    // as compact JSON text in that order.
    QString toJsonText() const;
    // Accepts any value; anything but an object gives the empty choice. "variant" counts
    // only as a text (an unknown name is the standard variant), "kind" only as "mkv" or
    // "hls", "fps" only as a number from 0 up, truncated.
    static VariantChoice fromJson(const QJsonValue& value);

    bool operator==(const VariantChoice&) const = default;
};

}  // namespace kx

// The measurements of the mirror start probe and the rules that judge them: a sample's
// speed, which mirror to start on, whether a grant is worth probing, and where an HLS
// playlist's first entry is.
#pragma once

#include "core/player/play_mirror.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct PlayGrant;

struct MirrorProbeSample {
    static constexpr qint64 minMeasurableBytes = 65536;

    qint64 bytes = 0;
    qint64 elapsedMs = 0;  // from the response's arrival to the sample's end
    bool done = false;     // ended normally: enough bytes, or the end of the response

    static MirrorProbeSample zero() { return {}; }
    // 0 below 64 KiB, too little to tell a speed from.
    qint64 bytesPerSec() const;
    // "MirrorProbeSample(524288 B, 180 ms, xong)"
    QString toString() const;
    bool operator==(const MirrorProbeSample&) const = default;
};

// At least 2 mirrors and the grant's address lies on one of them.
bool shouldProbeMirrors(const PlayGrant& grant);

// The first mirror is the service's default and is kept unless it cannot be measured,
// it already reaches the needed speed, or another one is at least 1.2 times as fast.
// None when no mirror measured above 0.
std::optional<PlayMirror> pickFastestMirror(const QList<PlayMirror>& mirrors,
                                            const QHash<QString, MirrorProbeSample>& samples,
                                            std::optional<double> neededBytesPerSec);

struct HlsFirstUri {
    bool isMaster = false;
    QString uri;  // as written in the playlist, not resolved
    bool operator==(const HlsFirstUri&) const = default;
};

// The first variant of a master playlist, or the first segment of a media playlist.
std::optional<HlsFirstUri> firstHlsUri(const QString& playlist);

}  // namespace kx

// The ffmpeg command line of a local remux, and the reading of its progress output.
#pragma once

#include "core/external_player/hls_master.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kx {

// Inputs: 0 the variant, 1..n the renditions, n + 1 the subtitle. Streams are copied.
// Every input may only be read over https (or http to this machine's own servers), and
// https inputs must prove themselves to the CAs in `caFile`. A subtitle address that a
// player may not open is left out.
QStringList buildRemuxArgs(const QList<HlsAudio>& audios, const QString& outputPath,
                           const std::optional<QString>& subtitleUrl, const HlsVariant& variant,
                           const QString& caFile);

// The output position in seconds of one "-progress" line, or none.
std::optional<double> parseFfmpegProgress(const QString& line);

}  // namespace kx

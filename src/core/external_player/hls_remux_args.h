// The ffmpeg command line of a local remux, and the reading of its progress output.
#pragma once

#include "core/external_player/hls_master.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kx {

class HlsRelay;

// Inputs: 0 the variant, 1..n the renditions, n + 1 the subtitle. Streams are copied.
// The addresses are the loopback ones of an HlsRelay (or another local server): every
// input may only be read over plain http, so ffmpeg itself reaches no remote server, no
// file and no pipe. A subtitle address that a player may not open is left out.
QStringList buildRemuxArgs(const QList<HlsAudio>& audios, const QString& outputPath,
                           const std::optional<QString>& subtitleUrl, const HlsVariant& variant);

// buildRemuxArgs with every input (the variant's and the renditions' playlists, the
// subtitle) read through `relay`: its one-time loopback addresses in place of the remote
// ones, so what the process list shows is of no use to another local user.
QStringList buildRelayedRemuxArgs(HlsRelay& relay, const QList<HlsAudio>& audios, const QString& outputPath,
                                  const std::optional<QString>& subtitleUrl, const HlsVariant& variant);

// The output position in seconds of one "-progress" line, or none.
std::optional<double> parseFfmpegProgress(const QString& line);

}  // namespace kx

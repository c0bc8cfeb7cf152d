/*
 * Builds the argument list with which ffmpeg copies one video input, a list of audio inputs and
 * perhaps a subtitle into a Matroska file, and reads ffmpeg's progress lines back as seconds.
 * buildRelayedRemuxArgs swaps the remote addresses for one-time relay addresses, then leaves the
 * rest to buildRemuxArgs. The order in which the inputs are added there fixes their numbers, and
 * the stream maps rest on those numbers.
 */
#include "core/external_player/hls_remux_args.h"

#include "core/external_player/hls_relay.h"
#include "core/player/playback_address_rules.h"

#include <QRegularExpression>

namespace kx {

namespace {

// The inputs are the app's own loopback addresses (plain http, with "crypto" for
// encrypted segments): ffmpeg may reach neither the network, nor files, nor pipes.
const QString remuxLoopbackProtocols = QStringLiteral("http,tcp,crypto");

// ffmpeg applies options to the next -i only, so the reconnect settings and the protocol list are
// repeated before every input; one added without them would escape the restriction.
void appendRemuxInput(QStringList& args, const QString& url) {
    args << QStringLiteral("-reconnect") << QStringLiteral("1") << QStringLiteral("-reconnect_streamed")
         << QStringLiteral("1") << QStringLiteral("-reconnect_delay_max") << QStringLiteral("10");
    args << QStringLiteral("-protocol_whitelist") << remuxLoopbackProtocols;
    args << QStringLiteral("-i") << url;
}

}  // namespace

QStringList buildRemuxArgs(const QList<HlsAudio>& audios, const QString& outputPath,
                           const std::optional<QString>& subtitleUrl, const HlsVariant& variant) {
    // A refused subtitle counts as none from here on, so its input, map and metadata drop out
    // together. Relayed addresses pass through this check too.
    const std::optional<QString> subtitle =
        subtitleUrl && isAllowedPlaybackUrl(*subtitleUrl) ? subtitleUrl : std::nullopt;
    const qsizetype n = audios.size();
    QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
                     QStringLiteral("-loglevel"),    QStringLiteral("error"),    QStringLiteral("-nostats"),
                     QStringLiteral("-progress"),    QStringLiteral("pipe:1")};
    appendRemuxInput(args, variant.uri);
    for (const HlsAudio& audio : audios)
        appendRemuxInput(args, audio.uri);
    if (subtitle)
        appendRemuxInput(args, *subtitle);
    args << QStringLiteral("-map") << QStringLiteral("0:v:0");
    // With two renditions the maps are 1:a:0 and 2:a:0, and a subtitle becomes 3:s:0. A map
    // without a trailing question mark is mandatory: ffmpeg fails if the stream is missing.
    for (qsizetype i = 1; i <= n; ++i)
        args << QStringLiteral("-map") << QString::number(i) + QStringLiteral(":a:0");
    if (subtitle)
        args << QStringLiteral("-map") << QString::number(n + 1) + QStringLiteral(":s:0");
    args << QStringLiteral("-c") << QStringLiteral("copy") << QStringLiteral("-disposition:v:0")
         << QStringLiteral("default");
    // The first rendition marked default wins, and the first of the list when none is, so no more
    // than one audio stream gets the flag.
    qsizetype defaultAudio = 0;
    for (qsizetype k = 0; k < n; ++k) {
        if (audios[k].isDefault) {
            defaultAudio = k;
            break;
        }
    }
    // Output audio streams count from 0 while their inputs count from 1: audios[0] is read from
    // input 1 but labelled as s:a:0. A disposition of 0 clears a flag copied from the input.
    for (qsizetype k = 0; k < n; ++k) {
        const auto [tag, title] = audioLabel(audios[k]);
        const QString index = QString::number(k);
        args << QStringLiteral("-metadata:s:a:") + index << QStringLiteral("language=") + tag
             << QStringLiteral("-metadata:s:a:") + index << QStringLiteral("title=") + title
             << QStringLiteral("-disposition:a:") + index
             << (k == defaultAudio ? QStringLiteral("default") : QStringLiteral("0"));
    }
    if (subtitle)
        args << QStringLiteral("-metadata:s:s:0") << QStringLiteral("language=vie") << QStringLiteral("-metadata:s:s:0")
             << QStringLiteral("title=KORVANTA") << QStringLiteral("-disposition:s:0") << QStringLiteral("default");
    args << QStringLiteral("-f") << QStringLiteral("matroska") << outputPath;
    return args;
}

QStringList buildRelayedRemuxArgs(HlsRelay& relay, const QList<HlsAudio>& audios, const QString& outputPath,
                                  const std::optional<QString>& subtitleUrl, const HlsVariant& variant) {
    HlsVariant relayedVariant = variant;
    // ffmpeg's arguments show in the process list: each leads to the relay only once.
    relayedVariant.uri = relay.oneTimePlaylistAddress(variant.uri);
    QList<HlsAudio> relayedAudios = audios;
    for (HlsAudio& audio : relayedAudios)
        audio.uri = relay.oneTimePlaylistAddress(audio.uri);
    std::optional<QString> relayedSubtitle;
    // The remote address is judged before it is relayed, since the loopback address no longer
    // shows where it leads.
    if (subtitleUrl && isAllowedPlaybackUrl(*subtitleUrl))
        relayedSubtitle = relay.oneTimeFileAddress(*subtitleUrl);
    return buildRemuxArgs(relayedAudios, outputPath, relayedSubtitle, relayedVariant);
}

std::optional<double> parseFfmpegProgress(const QString& line) {
    static const QRegularExpression microseconds(QStringLiteral("^out_time_(?:us|ms)=(-?\\d+)$"));
    static const QRegularExpression clock(QStringLiteral("^out_time=(\\d+):(\\d{2}):(\\d{2})(?:\\.(\\d+))?$"));
    const QString trimmed = line.trimmed();
    // Both keys are read as microseconds: out_time_us=1500000 and out_time_ms=1500000 each give
    // 1.5. A negative or overflowing number gives none.
    if (const QRegularExpressionMatch match = microseconds.match(trimmed); match.hasMatch()) {
        bool ok = false;
        const qint64 value = match.captured(1).toLongLong(&ok);
        if (!ok || value < 0)
            return std::nullopt;
        return double(value) / 1000000.0;
    }
    if (const QRegularExpressionMatch match = clock.match(trimmed); match.hasMatch()) {
        // The digits after the point are read as a decimal fraction whatever their count:
        // 00:01:02.500000 gives 60 + 2 + 0.5 = 62.5.
        const double fraction = match.capturedLength(4) > 0
                                    ? (QStringLiteral("0.") + match.captured(4)).toDouble()
                                    : 0.0;
        return match.captured(1).toDouble() * 3600 + match.captured(2).toDouble() * 60 + match.captured(3).toDouble() +
               fraction;
    }
    return std::nullopt;
}

}  // namespace kx

// How the libmpv engine reads what libmpv tells it and writes what it asks: log lines
// that are playback errors or video-output failures, numbers in libmpv's text form, the
// user agent among a request's headers, the start position, the subtitle fonts folder,
// and addresses made fit for printing.
#pragma once

#include "core/player/player_event.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>

namespace kx {

// The viewer's error a libmpv log text stands for: HTTP statuses from 400 up (but 416),
// and files that could not be opened or recognised. None for anything else.
std::optional<PlayerError> classifyMpvMessage(const QString& text);

// An error or fatal message of the video output.
bool isVideoOutputFailure(const QString& prefix, const QString& level, const QString& text);

// A finite decimal number, white space around it allowed; none otherwise.
std::optional<double> parseMpvNumber(const QString& text);

struct SplitHeaders {
    std::optional<QString> userAgent;  // the header named user-agent in any letter case
    QList<QPair<QString, QString>> others;
};
SplitHeaders splitUserAgent(const QMap<QString, QString>& headers);

// Seconds with three decimals and a decimal point whatever the locale ("90.000"),
// rounded to whole milliseconds first.
QString mpvSecondsText(double seconds);

// The subtitle fonts folder beside the program (<program dir>/../share/korvanta/fonts/ass),
// none when the program path has no directory part.
std::optional<QString> mpvSubFontsDir(const QString& programPath);

// `text` with the query and fragment cut from every address in it: signed links carry
// their signature there and must not reach the console.
QString redactAddresses(const QString& text);

}  // namespace kx

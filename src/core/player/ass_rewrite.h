// Whole-text transformations of ASS subtitles for the libmpv engine: the viewer's look on
// the spoken dialogue, the information lines alone, and one script from a split pair.
// Pure: malformed lines pass through unchanged.
#pragma once

#include <QString>

#include <optional>

namespace kx {

struct SubtitleStyle;

// Moves the plain dialogue onto an added "KORVANTA" style in the viewer's look, sets the
// layout resolution and moves every time earlier by the style's offset. Rewriting the
// result again with offset 0 gives the same text.
QString rewriteAss(const QString& text, const SubtitleStyle& style);

// Drops the main dialogue lines and keeps signs, names and songs, their times moved
// earlier by `timeOffsetSec` (clamped to -1..1).
QString filterInfoOnlyAss(const QString& text, double timeOffsetSec);

// One script from a dialogue file and an information file whose styles get the prefix
// "TT_"; none when either has no events or their PlayRes differ.
std::optional<QString> mergeSplitAss(const QString& dialogueText, const QString& infoText);

}  // namespace kx

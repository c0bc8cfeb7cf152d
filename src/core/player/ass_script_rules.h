// Reading ASS subtitle scripts: times, colours, the added viewer style line, layout
// lines, position tags, names of information styles, and which lines are the spoken
// dialogue. Shared by the rewrite, the information filter and the split-pair merge.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace kx {

struct SubtitleStyle;

inline const QString assViewerStyleName = QStringLiteral("KORVANTA");
// The "Format:" line written for a styles section the script lacks.
inline const QString assStyleFormatLine = QStringLiteral(
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
    "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
    "MarginR, MarginV, Encoding");

// The lowered field names of assStyleFormatLine.
const QStringList& assDefaultStyleFields();

// "H:MM:SS.CC" (a fraction of one digit counts tenths) in centiseconds; none otherwise.
std::optional<qint64> parseAssTime(const QString& text);
// "H:MM:SS.CC"; negative values give 0:00:00.00.
QString formatAssTime(qint64 centiseconds);

// "&HAABBGGRR" of a "#RRGGBB" colour text (white when unreadable), alpha clamped to 0..255.
QString assColor(const QString& color, int alpha = 0);

// The "Style: " line of the viewer's style, with the values of `fields` (lowered names)
// in their order, sized for a script of playResX × playResY.
QString buildAssStyleLine(const SubtitleStyle& style, const QStringList& fields, double playResX, double playResY);

// The PlayRes lines the script lacks, then the LayoutRes lines.
QStringList assLayoutLines(bool hasPlayResX, bool hasPlayResY, double playResX, double playResY);

// An integer when whole, else two decimals.
QString assNumberText(double value);

// Whether an override block places the line: pos, move or org, or an alignment other
// than bottom centre.
bool assHasPositionTag(const QString& text);

// The lowered, unaccented words of a style name ("OPSong" gives "op", "song").
QStringList assStyleWords(const QString& name);
// Signs, songs, notes and titles: styles that are not spoken dialogue.
bool isAssNonDialogueStyleName(const QString& name);

// At most `count` fields: the first ones end at commas, the last takes the rest.
QStringList splitAssFields(const QString& text, qsizetype count);

// Where the events' fields are; the standard layout until a "Format:" line names them.
struct AssEventLayout {
    qsizetype fieldCount = 10;
    qsizetype start = 1;
    qsizetype end = 2;
    qsizetype style = 3;
    qsizetype text = 9;

    // Takes an events "Format:" line's fields when it names start, end, style and text.
    void update(const QString& formatRest);
};

// A line's section name (lowered) when it is a section header.
std::optional<QString> assSectionName(const QString& line);
bool isAssStylesSection(const QString& section);
QString assWithoutLeadingSpaces(const QString& text);
// The text after `prefix` when the line starts with it after leading spaces.
std::optional<QString> assLineRest(const QString& line, QLatin1String prefix);

// What the dialogue reading finds: each style's alignment and the main dialogue style.
struct AssDialogueInfo {
    QHash<QString, std::optional<QString>> alignments;  // lowered name → normalised digits
    std::optional<QString> mainStyle;                   // lowered

    bool unpositioned(const QString& loweredStyle, const QString& text) const;
    // A dialogue line's fields (already split to the layout's count) belong to the dialogue.
    bool isMainDialogue(const QStringList& fields, const AssEventLayout& layout) const;
};

AssDialogueInfo readAssDialogueInfo(const QStringList& lines);

// The lines of a text without its byte-order mark, and how to put it back together.
struct AssTextLines {
    QStringList lines;
    bool hadBom = false;
    bool crlf = false;

    static AssTextLines split(const QString& text);
    QString join(const QStringList& output) const;
};

}  // namespace kx

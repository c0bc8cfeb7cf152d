/*
 * Rewrites a script line by line while tracking the current section and the field layout its event
 * "Format:" lines give. Both functions first split the text and read the dialogue information from
 * all lines, because the main style is chosen by counting over the whole script; then they walk
 * the lines again to build the output. rewriteAss restyles main dialogue and adds the viewer's
 * style and layout lines at section changes, while filterInfoOnlyAss leaves main dialogue out.
 * Joining through the AssTextLines that split the text brings back its byte order mark and line
 * ending.
 */
#include "core/player/ass_rewrite.h"

#include "core/player/ass_script_rules.h"
#include "core/player/subtitle_style.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// Both times moved earlier by `shift`; none when the line has not exactly the layout's
// fields or a time does not parse.
std::optional<QStringList> assShiftedDialogueFields(QStringList fields, const AssEventLayout& layout, qint64 shift) {
    // Must come first: the layout's positions are used as indexes into the fields below.
    if (fields.size() != layout.fieldCount)
        return std::nullopt;
    const std::optional<qint64> start = parseAssTime(fields.at(layout.start));
    const std::optional<qint64> end = parseAssTime(fields.at(layout.end));
    if (!start || !end)
        return std::nullopt;
    // formatAssTime stops at zero: with a shift of 50, a line from 0:00:00.30 to 0:00:02.00
    // becomes 0:00:00.00 to 0:00:01.50. A negative shift moves both times later.
    fields[layout.start] = formatAssTime(*start - shift);
    fields[layout.end] = formatAssTime(*end - shift);
    return fields;
}

QString assDialogueLine(const QStringList& fields) {
    return QStringLiteral("Dialogue: ") + fields.join(QLatin1Char(','));
}

bool assIsBlank(const QString& line) {
    return line.trimmed().isEmpty();
}

// A styles format as the viewer's line is written under it: one without a "name" field
// is read with the name in its first field, so that field carries the name.
QStringList assNamedFirstWhenNameless(QStringList fields) {
    // Splitting gives at least one element even for an empty format, so there is a first field to
    // overwrite.
    if (!fields.contains(QStringLiteral("name")))
        fields[0] = QStringLiteral("name");
    return fields;
}

// A "Style:" line naming the viewer's style, wherever the format puts the name (the first
// field under a format without one).
bool isOwnStyleLine(const QString& line, qsizetype nameIndex) {
    const std::optional<QString> rest = assLineRest(line, QLatin1String("Style:"));
    if (!rest)
        return false;
    const QStringList fields = rest->split(QLatin1Char(','));
    nameIndex = std::max<qsizetype>(0, nameIndex);
    return nameIndex < fields.size() &&
           fields.at(nameIndex).trimmed().compare(assViewerStyleName, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString rewriteAss(const QString& text, const SubtitleStyle& givenStyle) {
    const SubtitleStyle style = givenStyle.normalized();
    // In hundredths of a second, the unit of parseAssTime and formatAssTime: an offset of 0.5
    // gives 50.
    const qint64 shift = std::llround(style.timeOffsetSec * 100);
    const AssTextLines input = AssTextLines::split(text);

    double playResX = 384;
    double playResY = 288;
    bool hasPlayResX = false;
    bool hasPlayResY = false;
    for (const QString& line : input.lines) {
        const QString trimmed = line.trimmed();
        for (const bool isX : {true, false}) {
            const QLatin1String key = isX ? QLatin1String("PlayResX:") : QLatin1String("PlayResY:");
            if (!trimmed.startsWith(key))
                continue;
            bool ok = false;
            const double value = trimmed.mid(key.size()).trimmed().toDouble(&ok);
            // A key with an unreadable number still counts as present: the value held so far stays
            // and no second PlayRes line is added to the section for it.
            if (ok && std::isfinite(value))
                (isX ? playResX : playResY) = value;
            (isX ? hasPlayResX : hasPlayResY) = true;
        }
    }
    // One known side gives the other at 16:9, so PlayResY 720 alone makes the width 1280. With
    // neither key, 384 by 288 stays.
    if (hasPlayResY && !hasPlayResX)
        playResX = playResY * 16 / 9;
    else if (hasPlayResX && !hasPlayResY)
        playResY = playResX * 9 / 16;

    const AssDialogueInfo info = readAssDialogueInfo(input.lines);
    const QString styleLine = buildAssStyleLine(style, assDefaultStyleFields(), playResX, playResY);
    const QString ownStylePrefix = QStringLiteral("style: ") + assViewerStyleName.toLower() + QLatin1Char(',');

    QStringList output;
    output.reserve(input.lines.size() + 12);
    QString section;
    bool layoutWritten = false;
    bool styleWritten = false;
    bool stylesSeen = false;
    qsizetype styleNameIndex = 0;  // where the styles' "Format:" puts the name
    QStringList styleFormatFields = assDefaultStyleFields();  // the styles' latest "Format:"
    AssEventLayout layout;

    // Blank lines at the section's end are taken off and put back after the layout lines, so these
    // follow the last filled line and the gap before the next header keeps its height.
    const auto writeLayoutIntoScriptInfo = [&] {
        qsizetype blanks = 0;
        while (!output.isEmpty() && assIsBlank(output.last())) {
            output.removeLast();
            ++blanks;
        }
        output << assLayoutLines(hasPlayResX, hasPlayResY, playResX, playResY);
        for (qsizetype i = 0; i < blanks; ++i)
            output << QString();
        layoutWritten = true;
    };

    for (const QString& line : input.lines) {
        if (std::optional<QString> next = assSectionName(line)) {
            // The layout has to go out before the first header other than Script Info: into that
            // section when it is the one just ending, else as a new section placed ahead of this
            // header.
            if (!layoutWritten && *next != QLatin1String("script info")) {
                if (section == QLatin1String("script info")) {
                    writeLayoutIntoScriptInfo();
                } else {
                    output << QStringLiteral("[Script Info]") << QStringLiteral("ScriptType: v4.00+")
                           << assLayoutLines(false, false, playResX, playResY) << QString();
                    layoutWritten = true;
                }
            }
            // Runs before the next header is written, or the viewer's line would land in the wrong
            // section. It is still owed here when no "Format:" with a name was met.
            if (isAssStylesSection(section) && !styleWritten) {
                output << buildAssStyleLine(style, assNamedFirstWhenNameless(styleFormatFields), playResX, playResY);
                styleWritten = true;
            }
            if (isAssStylesSection(*next))
                stylesSeen = true;
            // Events starting before any styles section would leave the restyled dialogue pointing
            // at a style not yet defined, so a complete section is inserted ahead of them.
            if (*next == QLatin1String("events") && !stylesSeen && !styleWritten) {
                output << QStringLiteral("[V4+ Styles]") << assStyleFormatLine << styleLine << QString();
                styleWritten = true;
            }
            output << line;
            section = *next;
            continue;
        }

        if (section == QLatin1String("script info")) {
            // Old LayoutRes lines would stand beside the ones assLayoutLines writes and pile up
            // with each rewrite, so they are left out.
            const QString key = line.trimmed().toLower();
            if (key.startsWith(QLatin1String("layoutresx:")) || key.startsWith(QLatin1String("layoutresy:")))
                continue;
            output << line;
        } else if (isAssStylesSection(section)) {
            // Drops the viewer's style left by an earlier rewrite, so it is not defined twice. The
            // prefix test also catches a line with the name first under a format that puts the
            // name elsewhere.
            if (assWithoutLeadingSpaces(line).toLower().startsWith(ownStylePrefix) ||
                isOwnStyleLine(line, styleNameIndex))
                continue;
            output << line;
            if (std::optional<QString> format = assLineRest(line, QLatin1String("Format:"))) {
                QStringList fields = format->split(QLatin1Char(','));
                for (QString& field : fields)
                    field = field.trimmed().toLower();
                styleNameIndex = fields.indexOf(QStringLiteral("name"));
                styleFormatFields = fields;
                // A format without a name gets the viewer's line at the section's end, in
                // that format's layout with the name first, where the next read looks for it.
                if (!styleWritten && styleNameIndex >= 0) {
                    output << buildAssStyleLine(style, fields, playResX, playResY);
                    styleWritten = true;
                }
            }
        } else if (section == QLatin1String("events")) {
            if (std::optional<QString> format = assLineRest(line, QLatin1String("Format:"))) {
                layout.update(*format);
                output << line;
            } else if (std::optional<QString> dialogue = assLineRest(line, QLatin1String("Dialogue:"))) {
                // The last field takes the rest of the line, so commas in spoken text do not raise
                // the field count.
                const QStringList fields = splitAssFields(assWithoutLeadingSpaces(*dialogue), layout.fieldCount);
                std::optional<QStringList> shifted = assShiftedDialogueFields(fields, layout, shift);
                if (!shifted) {
                    output << line;
                    continue;
                }
                // Override blocks are removed because their inline tags would win over the
                // viewer's style. Lines placed with tags such as \pos do not get here:
                // isMainDialogue turns them down.
                if (info.isMainDialogue(fields, layout)) {
                    static const QRegularExpression overrideBlock(QStringLiteral("\\{[^}]*\\}"));
                    (*shifted)[layout.style] = assViewerStyleName;
                    (*shifted)[layout.text].remove(overrideBlock);
                }
                // Signs and songs pass here too, with moved times but their own style and tags.
                output << assDialogueLine(*shifted);
            } else {
                output << line;
            }
        } else {
            output << line;
        }
    }
    return input.join(output);
}

QString filterInfoOnlyAss(const QString& text, double timeOffsetSec) {
    // std::clamp cannot tame a NaN, so a value that is not finite counts as no offset.
    const double clamped = std::isfinite(timeOffsetSec) ? std::clamp(timeOffsetSec, -1.0, 1.0) : 0.0;
    // The last rounding is needed because the division and multiplication can leave a value just
    // below the whole number: 0.29 comes back as 28.999999999999996 and still has to give 29.
    const qint64 shift = std::llround(std::round(clamped * 100) / 100 * 100);
    const AssTextLines input = AssTextLines::split(text);
    const AssDialogueInfo info = readAssDialogueInfo(input.lines);

    QStringList output;
    output.reserve(input.lines.size());
    QString section;
    AssEventLayout layout;
    for (const QString& line : input.lines) {
        if (std::optional<QString> next = assSectionName(line)) {
            section = *next;
            output << line;
            continue;
        }
        if (section != QLatin1String("events")) {
            output << line;
            continue;
        }
        if (std::optional<QString> format = assLineRest(line, QLatin1String("Format:"))) {
            layout.update(*format);
            output << line;
        } else if (std::optional<QString> dialogue = assLineRest(line, QLatin1String("Dialogue:"))) {
            const QStringList fields = splitAssFields(assWithoutLeadingSpaces(*dialogue), layout.fieldCount);
            // Tested before the times are parsed, so a main dialogue line is dropped even when its
            // times are unreadable.
            if (info.isMainDialogue(fields, layout))
                continue;
            // With no shift the line goes out exactly as read, whereas rewriteAss writes the times
            // anew in their normal form.
            std::optional<QStringList> shifted =
                shift != 0 ? assShiftedDialogueFields(fields, layout, shift) : std::nullopt;
            output << (shifted ? assDialogueLine(*shifted) : line);
        } else {
            output << line;
        }
    }
    return input.join(output);
}

}  // namespace kx

/*
 * Holds the ASS parsing and formatting rules that script rewriting is built on. AssTextLines cuts
 * a text into lines and joins them again, the line helpers recognise sections and prefixes, and
 * AssEventLayout tells where a dialogue line keeps its fields. readAssDialogueInfo uses these to
 * collect each style's alignment and to elect the main dialogue style; isMainDialogue then answers
 * from that result, so it has to be filled first. Section names and style keys are compared in
 * lower case, and times are whole hundredths of a second.
 */
#include "core/player/ass_script_rules.h"

#include "core/player/subtitle_style.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// A block runs from "{" to the nearest "}"; a brace that is never closed does not match and counts
// as plain text.
const QRegularExpression& assOverrideBlockPattern() {
    static const QRegularExpression pattern(QStringLiteral("\\{[^}]*\\}"));
    return pattern;
}

qint64 assRounded(double value) {
    return std::llround(value);
}

// Characters whose upper and lower forms are the same do not count as letters here. For
// assStyleWords, scripts without case therefore act as separators, and a style name written
// entirely in one gives no words.
bool assIsCasedLetter(QChar c) {
    return c.toLower() != c.toUpper();
}

bool assIsLowerLetter(QChar c) {
    return assIsCasedLetter(c) && c == c.toLower();
}

bool assIsUpperLetter(QChar c) {
    return assIsCasedLetter(c) && c == c.toUpper();
}

// Expects a lower-case letter, as the lists hold no capitals; anything not listed comes back
// unchanged. This lets "Chú thích" be found as "chu thich".
QChar assPlainVietnameseLetter(QChar c) {
    static const QString aLetters = QStringLiteral("àáạảãâầấậẩẫăằắặẳẵ");
    static const QString eLetters = QStringLiteral("èéẹẻẽêềếệểễ");
    static const QString iLetters = QStringLiteral("ìíịỉĩ");
    static const QString oLetters = QStringLiteral("òóọỏõôồốộổỗơờớợởỡ");
    static const QString uLetters = QStringLiteral("ùúụủũưừứựửữ");
    static const QString yLetters = QStringLiteral("ỳýỵỷỹ");
    if (aLetters.contains(c))
        return QLatin1Char('a');
    if (eLetters.contains(c))
        return QLatin1Char('e');
    if (iLetters.contains(c))
        return QLatin1Char('i');
    if (oLetters.contains(c))
        return QLatin1Char('o');
    if (uLetters.contains(c))
        return QLatin1Char('u');
    if (yLetters.contains(c))
        return QLatin1Char('y');
    if (c == QChar(0x0111))
        return QLatin1Char('d');
    return c;
}

// Gives one spelling per number so that alignments can be compared as text: " 02 " becomes "2" and
// "0" stays "0". An empty field, a sign or a decimal point gives none.
std::optional<QString> assNormalisedAlignment(const QString& field) {
    const QString digits = field.trimmed();
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return std::nullopt;
    qsizetype first = 0;
    // Stops before the last digit, so a field of zeros keeps one.
    while (first < digits.size() - 1 && digits.at(first) == QLatin1Char('0'))
        ++first;
    return digits.mid(first);
}

QStringList assLoweredFormatFields(const QString& rest) {
    QStringList fields = rest.split(QLatin1Char(','));
    for (QString& field : fields)
        field = field.trimmed().toLower();
    return fields;
}

}  // namespace

// Derived from the same "Format:" text that rewriteAss writes into an inserted styles section, so
// the field order and the viewer's line under it cannot drift apart.
const QStringList& assDefaultStyleFields() {
    static const QStringList fields =
        assLoweredFormatFields(assStyleFormatLine.mid(QStringLiteral("Format:").size()));
    return fields;
}

// Accepts a comma or a dot before at most two decimals; three decimals give none. Minutes and
// seconds are not held below 60, so 0:75:00.00 is read as 450000 and formatAssTime writes it as
// 1:15:00.00.
std::optional<qint64> parseAssTime(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d+):(\\d{1,2}):(\\d{1,2})(?:[.,](\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern puts no limit on the number of hour digits, so this conversion can overflow and
    // has to be checked; the two-digit groups below cannot.
    const qint64 hours = match.captured(1).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const qint64 minutes = match.captured(2).toLongLong();
    const qint64 seconds = match.captured(3).toLongLong();
    QString fraction = match.captured(4);
    // A single decimal means tenths, so it is padded on the right: 0:01:02.5 gives 6000 + 200 + 50
    // = 6250.
    const qint64 hundredths = fraction.isEmpty() ? 0 : fraction.leftJustified(2, QLatin1Char('0')).toLongLong();
    return hours * 360000 + minutes * 6000 + seconds * 100 + hundredths;
}

// Times moved before the start are held at zero, since the format has no sign. 6250 gives
// 0:01:02.50.
QString formatAssTime(qint64 centiseconds) {
    const qint64 cs = std::max<qint64>(0, centiseconds);
    const auto twoDigits = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QString::number(cs / 360000) + QLatin1Char(':') + twoDigits(cs / 6000 % 60) + QLatin1Char(':') +
           twoDigits(cs / 100 % 60) + QLatin1Char('.') + twoDigits(cs % 100);
}

// ASS colours run alpha, blue, green, red, and alpha counts transparency: 0 is opaque, 255
// invisible. "#FF8000" with alpha 0 becomes &H000080FF.
QString assColor(const QString& color, int alpha) {
    const QString hex = subtitleHexColor(color, QStringLiteral("#FFFFFF"));
    const int a = std::clamp(alpha, 0, 255);
    return QStringLiteral("&H") + QStringLiteral("%1").arg(a, 2, 16, QLatin1Char('0')).toUpper() + hex.mid(5, 2) +
           hex.mid(3, 2) + hex.mid(1, 2);
}

// Whole numbers are written without decimals, others with two: 405 stays "405" and 2.6667 becomes
// "2.67". The size limit keeps the cast within the range of qint64.
QString assNumberText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 9e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'f', 2);
}

// Writes exactly one value per entry of `fields`, in that order, so the line fits whatever
// "Format:" it stands under. The field names must be trimmed and in lower case.
QString buildAssStyleLine(const SubtitleStyle& given, const QStringList& fields, double playResX, double playResY) {
    const SubtitleStyle style = given.normalized();
    // Font size and outline are meant for a picture 1080 high and follow the script's own height:
    // at PlayResY 720 a size of 48 becomes 32.
    const double scale = playResY / 1080.0;
    const bool boxed = style.backgroundOpacity > 0;
    const QString black = QStringLiteral("#000000");
    // Border style 3 fills a box with the outline colour, so that field carries the background. An
    // opacity of 0.75 gives 0.25 * 255 = 63.75, rounded to 64, and the colour &H40000000.
    const QString outlineColour = boxed ? assColor(black, static_cast<int>(assRounded((1 - style.backgroundOpacity) * 255)))
                                        : assColor(style.outlineColor);
    const double shift = style.positionX / 100.0 * playResX;
    QStringList values;
    values.reserve(fields.size());
    for (const QString& field : fields) {
        // A field without a branch still gets a value, the closing "0"; leaving it out would move
        // every later value into the wrong field. The comma in a font name becomes a space for the
        // same reason.
        if (field == QLatin1String("name"))
            values << assViewerStyleName;
        else if (field == QLatin1String("fontname"))
            values << QString(style.fontFamily).replace(QLatin1Char(','), QLatin1Char(' '));
        else if (field == QLatin1String("fontsize"))
            values << QString::number(std::clamp<qint64>(assRounded(style.fontSize * scale), 1, 100000));
        else if (field == QLatin1String("primarycolour") || field == QLatin1String("secondarycolour"))
            values << assColor(style.color);
        else if (field == QLatin1String("outlinecolour") || field == QLatin1String("tertiarycolour"))
            values << outlineColour;
        else if (field == QLatin1String("backcolour"))
            values << assColor(black, 128);
        else if (field == QLatin1String("bold"))
            values << QStringLiteral("-1");
        else if (field == QLatin1String("scalex") || field == QLatin1String("scaley"))
            values << QStringLiteral("100");
        else if (field == QLatin1String("borderstyle"))
            values << (boxed ? QStringLiteral("3") : QStringLiteral("1"));
        else if (field == QLatin1String("outline"))
            values << assNumberText((boxed ? 4 : style.outlineWidth) * scale);
        else if (field == QLatin1String("alignment"))
            values << QStringLiteral("2");
        else if (field == QLatin1String("marginl"))
            values << QString::number(assRounded(10 + (shift > 0 ? 2 * shift : 0)));
        else if (field == QLatin1String("marginr"))
            values << QString::number(assRounded(10 + (shift < 0 ? -2 * shift : 0)));
        else if (field == QLatin1String("marginv"))
            values << QString::number(assRounded(style.positionY / 100.0 * playResY));
        else if (field == QLatin1String("encoding"))
            values << QStringLiteral("1");
        else
            values << QStringLiteral("0");  // italic, underline, strikeout, spacing, angle, shadow, alphalevel, unknown
    }
    return QStringLiteral("Style: ") + values.join(QLatin1Char(','));
}

// PlayRes lines are added only where the script has none, but LayoutRes lines are given every
// time, as rewriteAss drops the old ones.
QStringList assLayoutLines(bool hasPlayResX, bool hasPlayResY, double playResX, double playResY) {
    QStringList lines;
    if (!hasPlayResX)
        lines << QStringLiteral("PlayResX: ") + assNumberText(playResX);
    if (!hasPlayResY)
        lines << QStringLiteral("PlayResY: ") + assNumberText(playResY);
    lines << QStringLiteral("LayoutResX: ") + assNumberText(playResX);
    lines << QStringLiteral("LayoutResY: ") + assNumberText(playResY);
    return lines;
}

// Looks inside override blocks only, so the same letters in spoken text do not count. "\an2" is no
// special position because it names the bottom centre, where dialogue sits anyway.
bool assHasPositionTag(const QString& text) {
    static const QRegularExpression tag(QStringLiteral("\\\\(?:pos|move|org)\\s*\\(|\\\\an\\s*([0-9])"));
    QRegularExpressionMatchIterator blocks = assOverrideBlockPattern().globalMatch(text);
    while (blocks.hasNext()) {
        const QString block = blocks.next().captured(0);
        QRegularExpressionMatchIterator tags = tag.globalMatch(block);
        while (tags.hasNext()) {
            const QRegularExpressionMatch match = tags.next();
            // Group 1 is unset for \pos, \move and \org, which therefore count at once. After
            // "\an2" the search goes on, since a later tag may still place the line.
            if (!match.hasCaptured(1) || match.captured(1) != QLatin1String("2"))
                return true;
        }
    }
    return false;
}

// Cuts a style name into lower-case words without Vietnamese accents, at other characters and at
// changes of case or between digits and letters. "OPRomaji2" gives "op", "romaji" and "2";
// "SongED" gives "song" and "ed".
QStringList assStyleWords(const QString& name) {
    QString chars;
    chars.reserve(name.size());
    for (QChar c : name) {
        // Combining accents are dropped first, so a letter written as base plus accent ends up
        // like its single-character form and does not break the word in two.
        if (c.unicode() >= 0x0300 && c.unicode() <= 0x036F)
            continue;
        chars.append(c);
    }
    QStringList words;
    QString word;
    const auto endWord = [&] {
        if (!word.isEmpty())
            words << word;
        word.clear();
    };
    const auto inWord = [](QChar c) { return c.isDigit() || assIsCasedLetter(c); };
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const QChar c = chars.at(i);
        if (!inWord(c)) {
            endWord();
            continue;
        }
        if (!word.isEmpty()) {
            // A word that is not empty means the character just before was part of it, so i - 1 is
            // a valid index.
            const QChar previous = chars.at(i - 1);
            const bool digitLetterTurn = previous.isDigit() != c.isDigit();
            const bool lowerToUpper = assIsLowerLetter(previous) && assIsUpperLetter(c);
            // The last capital of a run belongs to the word that follows: in "OPRomaji" the cut
            // falls before the "R", because a small letter comes after it.
            const bool capitalRunEnds = assIsUpperLetter(previous) && assIsUpperLetter(c) && i + 1 < chars.size() &&
                                        assIsLowerLetter(chars.at(i + 1));
            if (digitLetterTurn || lowerToUpper || capitalRunEnds)
                endWord();
        }
        word.append(assPlainVietnameseLetter(c.toLower()));
    }
    endWord();
    return words;
}

// Tells songs, notes and titles from speech by the style's name. The name must keep its original
// capitals, as assStyleWords uses them to find where words begin.
bool isAssNonDialogueStyleName(const QString& name) {
    // Tested on the raw name because assStyleWords would lose the underscore.
    if (name.trimmed().toLower().startsWith(QLatin1String("tt_")))
        return true;
    const QStringList words = assStyleWords(name);
    // The spaces at both ends let short names match as whole words only: "OP1" becomes " op 1 "
    // and matches, "Top" does not. It also lets "chu thich" match across two words.
    const QString joined = QLatin1Char(' ') + words.join(QLatin1Char(' ')) + QLatin1Char(' ');
    for (const char* whole : {" op ", " ed ", " ten ", " chu thich "}) {
        if (joined.contains(QLatin1String(whole)))
            return true;
    }
    // These match as word beginnings, so "ending", "songs" and "notes" count too.
    for (const QString& word : words) {
        for (const char* prefix : {"end", "opening", "song", "karaoke", "note", "title"}) {
            if (word.startsWith(QLatin1String(prefix)))
                return true;
        }
    }
    return false;
}

// The last field keeps its commas: "a,b,c,d" with a count of 3 gives "a", "b" and "c,d". Too few
// commas give fewer fields, which callers notice by comparing the size with the layout's
// fieldCount.
QStringList splitAssFields(const QString& text, qsizetype count) {
    QStringList fields;
    if (count <= 0)
        return fields;
    qsizetype from = 0;
    while (fields.size() < count - 1) {
        const qsizetype comma = text.indexOf(QLatin1Char(','), from);
        if (comma < 0)
            break;
        fields << text.mid(from, comma - from);
        from = comma + 1;
    }
    fields << text.mid(from);
    return fields;
}

// Takes over a format whole or not at all: if one of the four needed fields is missing, the
// earlier layout stays. Each position is thus below fieldCount, and a list of exactly that size
// can be indexed without further checks.
void AssEventLayout::update(const QString& formatRest) {
    const QStringList fields = assLoweredFormatFields(formatRest);
    const qsizetype startAt = fields.indexOf(QStringLiteral("start"));
    const qsizetype endAt = fields.indexOf(QStringLiteral("end"));
    const qsizetype styleAt = fields.indexOf(QStringLiteral("style"));
    const qsizetype textAt = fields.indexOf(QStringLiteral("text"));
    if (startAt < 0 || endAt < 0 || styleAt < 0 || textAt < 0)
        return;
    fieldCount = fields.size();
    start = startAt;
    end = endAt;
    style = styleAt;
    text = textAt;
}

// Outer spaces are allowed but spaces inside the brackets stay: "[Events]" gives "events", while
// "[ Events ]" gives " events " and is not recognised as that section.
std::optional<QString> assSectionName(const QString& line) {
    static const QRegularExpression header(QStringLiteral("^\\s*\\[(.+?)\\]\\s*$"));
    const QRegularExpressionMatch match = header.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLower();
}

bool isAssStylesSection(const QString& section) {
    return section == QLatin1String("v4+ styles") || section == QLatin1String("v4 styles");
}

QString assWithoutLeadingSpaces(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    return text.mid(at);
}

// The prefix is matched with its exact capitals, unlike section and field names. The rest keeps
// its leading spaces, which callers strip or trim where it matters.
std::optional<QString> assLineRest(const QString& line, QLatin1String prefix) {
    qsizetype at = 0;
    while (at < line.size() && line.at(at).isSpace())
        ++at;
    if (QStringView(line).mid(at).startsWith(prefix))
        return line.mid(at + prefix.size());
    return std::nullopt;
}

// A style that is not listed, or whose alignment could not be read, gets the benefit of the doubt;
// just a known alignment other than 2 rules a line out before its tags are looked at.
bool AssDialogueInfo::unpositioned(const QString& loweredStyle, const QString& text) const {
    const auto found = alignments.constFind(loweredStyle);
    if (found != alignments.cend() && found.value() && *found.value() != QLatin1String("2"))
        return false;
    return !assHasPositionTag(text);
}

// Lines in "Default" count as main dialogue even when another style won the vote or none did. The
// size check has to precede the indexing.
bool AssDialogueInfo::isMainDialogue(const QStringList& fields, const AssEventLayout& layout) const {
    if (fields.size() != layout.fieldCount)
        return false;
    const QString key = fields.at(layout.style).trimmed().toLower();
    if (key != QLatin1String("default") && (!mainStyle || key != *mainStyle))
        return false;
    return unpositioned(key, fields.at(layout.text));
}

// Works in two passes, styles first, because a vote depends on the style's alignment and a styles
// section may come after the events.
AssDialogueInfo readAssDialogueInfo(const QStringList& lines) {
    AssDialogueInfo info;
    QString section;
    qsizetype nameAt = 0;
    std::optional<qsizetype> alignmentAt;
    for (const QString& line : lines) {
        if (std::optional<QString> name = assSectionName(line)) {
            section = *name;
            continue;
        }
        if (!isAssStylesSection(section))
            continue;
        if (std::optional<QString> format = assLineRest(line, QLatin1String("Format:"))) {
            const QStringList fields = assLoweredFormatFields(*format);
            nameAt = std::max<qsizetype>(0, fields.indexOf(QStringLiteral("name")));
            const qsizetype alignment = fields.indexOf(QStringLiteral("alignment"));
            alignmentAt = alignment < 0 ? std::nullopt : std::optional<qsizetype>(alignment);
        } else if (std::optional<QString> style = assLineRest(line, QLatin1String("Style:"))) {
            const QStringList fields = style->split(QLatin1Char(','));
            if (nameAt < fields.size()) {
                // Inserting again replaces the value, so the last definition of a repeated style
                // name holds.
                info.alignments.insert(fields.at(nameAt).trimmed().toLower(),
                                       alignmentAt && *alignmentAt < fields.size()
                                           ? assNormalisedAlignment(fields.at(*alignmentAt))
                                           : std::nullopt);
            }
        }
    }

    // The second pass starts again at the top, outside any section.
    section.clear();
    AssEventLayout layout;
    qint64 total = 0;
    QHash<QString, qint64> counts;
    QHash<QString, QString> firstForms;
    QStringList order;
    for (const QString& line : lines) {
        if (std::optional<QString> name = assSectionName(line)) {
            section = *name;
            continue;
        }
        if (section != QLatin1String("events"))
            continue;
        if (std::optional<QString> format = assLineRest(line, QLatin1String("Format:"))) {
            layout.update(*format);
        } else if (std::optional<QString> dialogue = assLineRest(line, QLatin1String("Dialogue:"))) {
            const QStringList fields = splitAssFields(assWithoutLeadingSpaces(*dialogue), layout.fieldCount);
            if (fields.size() != layout.fieldCount)
                continue;
            // A line without readable times is passed through as it is: it does not
            // vote, or the rewritten script could pick another main style next time.
            if (!parseAssTime(fields.at(layout.start)) || !parseAssTime(fields.at(layout.end)))
                continue;
            const QString styleName = fields.at(layout.style).trimmed();
            const QString key = styleName.toLower();
            if (!info.unpositioned(key, fields.at(layout.text)))
                continue;
            // Counts songs and notes as well, so the winner is measured against every unpositioned
            // line and not just against speech.
            ++total;
            if (!counts.contains(key)) {
                order << key;
                // The first spelling is kept because the lower-case key has lost the word limits:
                // "MyOP" is recognised through "op", "myop" would not be.
                firstForms.insert(key, styleName);
            }
            ++counts[key];
        }
    }

    // Ties go to "Default", then to the viewer's style: a rewritten script keeps the main
    // style its first rewrite chose.
    const QString viewerKey = assViewerStyleName.toLower();
    QStringList candidates;
    for (const QString& first : {QStringLiteral("default"), viewerKey}) {
        if (counts.contains(first))
            candidates << first;
    }
    for (const QString& key : std::as_const(order)) {
        if (key != QLatin1String("default") && key != viewerKey)
            candidates << key;
    }
    std::optional<QString> choice;
    qint64 best = 0;
    for (const QString& key : std::as_const(candidates)) {
        if (isAssNonDialogueStyleName(firstForms.value(key)))
            continue;
        // Only a strictly higher count replaces the choice, so on a tie the earlier candidate
        // stays.
        if (counts.value(key) > best) {
            choice = key;
            best = counts.value(key);
        }
    }
    // The winner needs at least 30 percent of the votes, reckoned in whole numbers: of 10 lines, 3
    // are enough (30 >= 30) and 2 are not (20 < 30). Otherwise mainStyle stays empty.
    if (choice && best * 10 >= total * 3)
        info.mainStyle = choice;
    return info;
}

AssTextLines AssTextLines::split(const QString& text) {
    AssTextLines result;
    QString body = text;
    // The mark is taken off because it would stand before the first "[" and keep that header from
    // being recognised.
    if (body.startsWith(QChar(0xFEFF))) {
        result.hadBom = true;
        body.remove(0, 1);
    }
    // One CRLF anywhere sets the ending for the whole text, so a file with mixed endings comes out
    // with CRLF throughout.
    result.crlf = body.contains(QLatin1String("\r\n"));
    // Empty parts are kept, so a final line feed yields a last empty line and join() writes it
    // back.
    result.lines = body.split(QLatin1Char('\n'));
    // Every carriage return before a line feed belongs to the line ending: a "\r\r\n" left
    // half on the line would turn into a CRLF ending on the next rewrite.
    for (QString& line : result.lines) {
        while (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return result;
}

QString AssTextLines::join(const QStringList& output) const {
    QString text = output.join(crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    if (hadBom)
        text.prepend(QChar(0xFEFF));
    return text;
}

}  // namespace kx

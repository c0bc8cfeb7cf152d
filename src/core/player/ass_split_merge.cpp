// The split-pair merge of ass_rewrite.h.
#include "core/player/ass_rewrite.h"

#include "core/player/ass_script_rules.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>

namespace kx {

namespace {

// One event line kept as its kind plus its fields, so it can be reordered and written out again
// under the same kind. The fields stand in their own file's order until assReorderedFields moves
// them.
struct AssMergeEvent {
    QString kind;  // "Dialogue" or "Comment"
    QStringList fields;
};

// The parts of one file the merge needs.
struct AssMergeDoc {
    QStringList scriptInfo;
    // None means the file has no styles "Format:" line, which differs from an empty list.
    // assReorderedFields then leaves the fields in the order they came in.
    std::optional<QStringList> styleFields;
    QList<QStringList> styles;
    std::optional<QStringList> eventFields;
    QList<AssMergeEvent> events;
    // Set by the section header alone, so a file with an "[Events]" header and no event lines can
    // still be merged.
    bool hasEvents = false;

    // The first line with the key wins. The key is compared lowered, so `loweredKey` has to be
    // passed in lower case.
    QString scriptInfoValue(const QString& loweredKey, const QString& fallback) const {
        for (const QString& line : scriptInfo) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon >= 0 && line.left(colon).trimmed().toLower() == loweredKey)
                return assWithoutLeadingSpaces(line.mid(colon + 1));
        }
        return fallback;
    }

    // Joins the two sizes as text, so "1920x1080" equals only that same spelling. A file that
    // names neither size counts as "384x288".
    QString resolution() const {
        return scriptInfoValue(QStringLiteral("playresx"), QStringLiteral("384")) + QLatin1Char('x') +
               scriptInfoValue(QStringLiteral("playresy"), QStringLiteral("288"));
    }
};

QStringList assMergeFieldNames(const QString& value) {
    QStringList names = value.split(QLatin1Char(','));
    for (QString& name : names)
        name = name.trimmed();
    return names;
}

// Reads one file in a single pass: a header line sets the current section, and each later line
// goes to that section's list. A "Format:" line governs only the lines after it, since every style
// or event is split by the format known at that moment.
AssMergeDoc parseAssMergeDoc(const QString& text) {
    AssMergeDoc doc;
    QString body = text;
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    QString section;
    for (QString line : body.split(QLatin1Char('\n'))) {
        // Trimming the end also takes off the "\r" of CRLF files, which would otherwise stay in
        // the script info lines that are copied whole. Leading spaces stay.
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')) && trimmed.size() >= 2) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed().toLower();
            if (section == QLatin1String("events"))
                doc.hasEvents = true;
            continue;
        }
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
        // Lines without a colon carry no key and are dropped, as are blank lines and ";" comments,
        // so none of these reach the merged file.
        if (colon < 0)
            continue;
        const QString key = trimmed.left(colon).trimmed();
        const QString value = assWithoutLeadingSpaces(trimmed.mid(colon + 1));
        if (section == QLatin1String("script info")) {
            // The whole line is stored, not just its value, because mergeSplitAss writes it back
            // as it stands.
            doc.scriptInfo << line;
        } else if (isAssStylesSection(section)) {
            if (key.compare(QLatin1String("format"), Qt::CaseInsensitive) == 0)
                doc.styleFields = assMergeFieldNames(value);
            else if (key.compare(QLatin1String("style"), Qt::CaseInsensitive) == 0)
                doc.styles << (doc.styleFields ? splitAssFields(value, doc.styleFields->size())
                                               : value.split(QLatin1Char(',')));
        } else if (section == QLatin1String("events")) {
            if (key.compare(QLatin1String("format"), Qt::CaseInsensitive) == 0)
                doc.eventFields = assMergeFieldNames(value);
            else if (key == QLatin1String("Dialogue") || key == QLatin1String("Comment"))
                doc.events << AssMergeEvent{key, splitAssFields(value, doc.eventFields ? doc.eventFields->size() : 10)};
        }
    }
    return doc;
}

// The order matters as well as the names: the same names in another order count as different, and
// the fields then get rearranged.
bool assSameFieldNames(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).compare(b.at(i), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// Gives -1 both for a missing format and for a name the format lacks; mergeSplitAss puts a default
// position in its place.
qsizetype assFieldIndex(const std::optional<QStringList>& names, QLatin1String name) {
    if (!names)
        return -1;
    for (qsizetype i = 0; i < names->size(); ++i) {
        if (names->at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The fields in the target format's order, when both formats are known and differ.
QStringList assReorderedFields(const QStringList& fields, const std::optional<QStringList>& own,
                               const std::optional<QStringList>& target) {
    if (!own || !target || assSameFieldNames(*own, *target))
        return fields;
    QStringList reordered;
    reordered.reserve(target->size());
    for (const QString& name : *target) {
        qsizetype at = -1;
        for (qsizetype i = 0; i < own->size(); ++i) {
            if (own->at(i).compare(name, Qt::CaseInsensitive) == 0) {
                at = i;
                break;
            }
        }
        // A name the file's own format lacks, or one past the end of a short line, gives an empty
        // field, so the result has exactly as many fields as the target format.
        reordered << (at >= 0 && at < fields.size() ? fields.at(at) : QString());
    }
    return reordered;
}

// Reset tags naming a renamed style follow it to its "TT_" name.
QString assRenamedResets(const QString& text, const QSet<QString>& renamed) {
    static const QRegularExpression block(QStringLiteral("\\{[^}]*\\}"));
    static const QRegularExpression reset(QStringLiteral("\\\\r([^\\\\}]+)"));
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator blocks = block.globalMatch(text);
    while (blocks.hasNext()) {
        const QRegularExpressionMatch found = blocks.next();
        result += QStringView(text).mid(copied, found.capturedStart() - copied);
        const QString inside = found.captured(0);
        qsizetype insideCopied = 0;
        QRegularExpressionMatchIterator resets = reset.globalMatch(inside);
        while (resets.hasNext()) {
            const QRegularExpressionMatch tag = resets.next();
            const QString name = tag.captured(1).trimmed();
            // Skipping leaves insideCopied where it was, so the untouched tag is copied along with
            // the next piece or the block's tail.
            if (!renamed.contains(name.toLower()))
                continue;
            result += QStringView(inside).mid(insideCopied, tag.capturedStart() - insideCopied);
            result += QStringLiteral("\\rTT_") + name;
            insideCopied = tag.capturedEnd();
        }
        result += QStringView(inside).mid(insideCopied);
        copied = found.capturedEnd();
    }
    result += QStringView(text).mid(copied);
    return result;
}

}  // namespace

// The result is the dialogue file's script info, then both files' styles, then both files' events,
// with the dialogue's first in each. The information file's styles and events take a "TT_" prefix,
// so a "Default" in each file can keep its own look.
std::optional<QString> mergeSplitAss(const QString& dialogueText, const QString& infoText) {
    const AssMergeDoc dialogue = parseAssMergeDoc(dialogueText);
    const AssMergeDoc info = parseAssMergeDoc(infoText);
    // Positions and font sizes are measured in the script's resolution, so lines from a file with
    // another resolution would land in the wrong place or size under the dialogue's header.
    if (!dialogue.hasEvents || !info.hasEvents || dialogue.resolution() != info.resolution())
        return std::nullopt;

    QStringList out;
    out << QStringLiteral("[Script Info]") << dialogue.scriptInfo << QString();

    out << QStringLiteral("[V4+ Styles]");
    // The dialogue file's format wins, so its own lines are never rearranged. The information
    // file's format serves only when the dialogue file has none.
    const std::optional<QStringList> styleFormat = dialogue.styleFields ? dialogue.styleFields : info.styleFields;
    if (styleFormat)
        out << QStringLiteral("Format: ") + styleFormat->join(QStringLiteral(", "));
    for (const QStringList& style : dialogue.styles)
        out << QStringLiteral("Style: ") + assReorderedFields(style, dialogue.styleFields, styleFormat).join(QLatin1Char(','));
    // Without a format or a "Name" field the first field is taken as the name.
    const qsizetype nameAt = std::max<qsizetype>(0, assFieldIndex(styleFormat, QLatin1String("name")));
    QSet<QString> renamed;
    for (const QStringList& style : info.styles) {
        QStringList fields = assReorderedFields(style, info.styleFields, styleFormat);
        if (nameAt < fields.size()) {
            const QString name = fields.at(nameAt).trimmed();
            // The set holds lowered names without the prefix, which is the form assRenamedResets
            // looks up. All styles must be gathered here before the events below are written.
            renamed.insert(name.toLower());
            fields[nameAt] = QStringLiteral("TT_") + name;
        }
        out << QStringLiteral("Style: ") + fields.join(QLatin1Char(','));
    }

    out << QString() << QStringLiteral("[Events]");
    const std::optional<QStringList> eventFormat = dialogue.eventFields ? dialogue.eventFields : info.eventFields;
    if (eventFormat)
        out << QStringLiteral("Format: ") + eventFormat->join(QStringLiteral(", "));
    for (const AssMergeEvent& event : dialogue.events)
        out << event.kind + QStringLiteral(": ") +
                   assReorderedFields(event.fields, dialogue.eventFields, eventFormat).join(QLatin1Char(','));
    const qsizetype styleIndex = assFieldIndex(eventFormat, QLatin1String("style"));
    const qsizetype textIndex = assFieldIndex(eventFormat, QLatin1String("text"));
    // Positions 3 and 9 are those of the standard layout, matching the 10 fields that
    // parseAssMergeDoc splits into when there is no format.
    const qsizetype styleAt = styleIndex >= 0 ? styleIndex : 3;
    const qsizetype textAt = textIndex >= 0 ? textIndex : 9;
    for (const AssMergeEvent& event : info.events) {
        QStringList fields = assReorderedFields(event.fields, info.eventFields, eventFormat);
        if (styleAt < fields.size()) {
            const QString name = fields.at(styleAt).trimmed();
            // An event with an empty style is tied to "TT_Default", so it doesn't fall to the
            // dialogue file's "Default".
            fields[styleAt] = QStringLiteral("TT_") + (name.isEmpty() ? QStringLiteral("Default") : name);
        }
        if (textAt < fields.size())
            fields[textAt] = assRenamedResets(fields.at(textAt), renamed);
        out << event.kind + QStringLiteral(": ") + fields.join(QLatin1Char(','));
    }

    QString merged;
    // Every line ends in "\n", the last one too, whatever line endings the two files had.
    for (const QString& line : std::as_const(out))
        merged += line + QLatin1Char('\n');
    return merged;
}

}  // namespace kx

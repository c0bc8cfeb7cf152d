// ASS subtitle scripts through the rewrite, the information filter and the split merge.
// Beyond no crash: rewriting a rewritten script again (offset 0) changes nothing; the
// rewrite keeps the shown text of every dialogue line; a merged pair rewrites like any script.
// The input is a dialogue script, optionally a NUL byte and an information script; its
// first byte also picks the viewer's look.
#include "fuzz_support.h"

#include "core/player/ass_rewrite.h"
#include "core/player/ass_script_rules.h"
#include "core/player/subtitle_style.h"

#include <QRegularExpression>

namespace {

kx::SubtitleStyle styleFor(uint8_t pick) {
    kx::SubtitleStyleChanges changes;
    changes.fontSize = 20 + (pick & 0x3f);
    changes.positionX = (pick & 0x40) ? -20 : 0;
    changes.positionY = (pick & 0x80) ? 40 : 11;
    changes.outlineWidth = pick % 5;
    return kx::SubtitleStyle::defaults().copyWith(changes);
}

// What is shown of every dialogue line of a script in the standard event layout: its text
// field without override blocks (the rewrite drops those of the lines it restyles).
QStringList dialogueTexts(const QString& script) {
    static const QRegularExpression overrideBlock(QStringLiteral("\\{[^}]*\\}"));
    QStringList texts;
    for (const QString& line : kx::AssTextLines::split(script).lines) {
        if (const std::optional<QString> rest = kx::assLineRest(line, QLatin1String("Dialogue:"))) {
            const QStringList fields = kx::splitAssFields(kx::assWithoutLeadingSpaces(*rest), 10);
            if (fields.size() == 10)
                texts.append(QString(fields[9]).remove(overrideBlock));
        }
    }
    return texts;
}

// Whether every events "Format:" line names the standard ten fields in their order.
bool hasStandardEventLayout(const QString& script) {
    bool inEvents = false;
    for (const QString& line : kx::AssTextLines::split(script).lines) {
        if (const std::optional<QString> section = kx::assSectionName(line))
            inEvents = *section == QLatin1String("events");
        const std::optional<QString> rest = kx::assLineRest(line, QLatin1String("Format:"));
        if (inEvents && rest) {
            QStringList names;
            for (const QString& name : rest->split(QLatin1Char(',')))
                names.append(name.trimmed().toLower());
            if (names != QStringList{QStringLiteral("layer"), QStringLiteral("start"), QStringLiteral("end"),
                                     QStringLiteral("style"), QStringLiteral("name"), QStringLiteral("marginl"),
                                     QStringLiteral("marginr"), QStringLiteral("marginv"), QStringLiteral("effect"),
                                     QStringLiteral("text")})
                return false;
        }
    }
    return true;
}

void checkRewrite(const QString& script, const kx::SubtitleStyle& style) {
    const QString once = kx::rewriteAss(script, style);
    const QString twice = kx::rewriteAss(once, style.copyWith({.timeOffsetSec = 0.0}));
    KX_FUZZ_REQUIRE(twice == once, "rewriting a rewritten script again changes nothing");
    if (hasStandardEventLayout(script)) {
        QStringList before = dialogueTexts(script);
        QStringList after = dialogueTexts(once);
        before.sort();
        after.sort();
        KX_FUZZ_REQUIRE(before == after, "the rewrite keeps every dialogue line's text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const kx::SubtitleStyle style = styleFor(data[0]);
    const auto [dialogue, info] = kxfuzz::twoTextsOf(data + 1, size - 1);
    checkRewrite(dialogue, style);
    (void)kx::filterInfoOnlyAss(dialogue, (data[0] % 21 - 10) / 10.0);
    if (!info.isEmpty()) {
        (void)kx::filterInfoOnlyAss(info, 0);
        if (const std::optional<QString> merged = kx::mergeSplitAss(dialogue, info))
            checkRewrite(*merged, style);
    }
    return 0;
}

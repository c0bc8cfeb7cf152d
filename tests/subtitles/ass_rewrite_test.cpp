// The ASS rewrite, information filter and split-pair merge: golden pairs of hand-written
// scripts (each output must also load in ffmpeg), the reading rules as tables, and the
// plan and reload decisions the styler and players take from the viewer's style.
#include "core/player/ass_rewrite.h"
#include "core/player/ass_script_rules.h"
#include "core/player/subtitle_source_plan.h"
#include "core/player/subtitle_style.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>

using namespace kx;

namespace {

// besideTest gives a URL, so toLocalFile turns it into the plain path that QFile and its callers
// need.
QString assSamplePath(const QString& name) {
    return kxtest::besideTest(__FILE__, QStringLiteral("ass_samples/") + name).toLocalFile();
}

// A sample that cannot be opened comes back as marker text with its name, not as a failure here,
// so the golden comparison that uses it shows which file was absent.
QString assSample(const QString& name) {
    QFile file(assSamplePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing %1>").arg(name);
    // Without ConvertInitialBom the decoder drops a leading byte order mark, and the crlf_bom
    // cases could no longer tell whether a rewrite keeps it.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decode(file.readAll());
}

// Puts an output on disk for ffmpeg and for a person comparing it with the golden file. The path
// is returned even when the write fails; assFfmpegProblem then reports the unreadable file.
QString assWrittenOutput(const QString& name, const QString& text) {
    const QString path = kxtest::outputPath(QStringLiteral("ass/") + name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Opened without the Text flag, so line endings reach the disk exactly as the rewrite produced
    // them on every platform.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
    return path;
}

// ffmpeg decodes every event of the script and writes it out again; empty when it did,
// else its complaint.
QString assFfmpegProblem(const QString& path) {
    // An absent ffmpeg is returned as a problem, so the golden tests fail on such a machine rather
    // than skip the load check.
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return QStringLiteral("ffmpeg not found");
    // The copy lies beside the input under a longer name, and -y lets a later run replace it
    // without ffmpeg asking.
    const QString copy = path + QStringLiteral(".ffmpeg.ass");
    QProcess process;
    // With "-v error" only complaints reach standard error, which is why any text there counts
    // below. Naming the ass codec for the output makes ffmpeg decode and encode the events instead
    // of copying the stream untouched.
    process.start(ffmpeg, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                           QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-c:s"), QStringLiteral("ass"),
                           QStringLiteral("-f"), QStringLiteral("ass"), QStringLiteral("-y"), copy});
    // This is also false when the process could not be started at all, so both cases end in the
    // same message.
    if (!process.waitForFinished(30000))
        return QStringLiteral("ffmpeg did not finish");
    const QString errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
    // ffmpeg can complain about an event and still exit with 0, so either sign is enough. A silent
    // failure is reported by its exit code, since an empty answer would read as success.
    if (process.exitCode() != 0 || !errors.isEmpty())
        return errors.isEmpty() ? QStringLiteral("exit code %1").arg(process.exitCode()) : errors;
    QFile in(path);
    QFile out(copy);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::ReadOnly))
        return QStringLiteral("unreadable");
    // The line feed in the pattern ties the match to the start of a line, so the word inside a
    // subtitle's text is not counted. Both files are read as bytes, which makes CRLF and LF
    // scripts count alike.
    const qsizetype given = in.readAll().count("\nDialogue:");
    const qsizetype decoded = out.readAll().count("\nDialogue:");
    // Catches events that ffmpeg dropped without a word: 5 given and 4 decoded gives "4 of 5
    // events decoded".
    if (given != decoded)
        return QStringLiteral("%1 of %2 events decoded").arg(decoded).arg(given);
    return {};
}

// Everything but the time offset, in seconds, stays at the default style, so a golden output
// depends on no other setting.
SubtitleStyle assStyleWithOffset(double offset) {
    return SubtitleStyle::defaults().copyWith({.timeOffsetSec = offset});
}

// Gives the lines without their endings, so the same expected strings serve LF and CRLF scripts.
QStringList assLinesOf(const QString& text) {
    return AssTextLines::split(text).lines;
}

// The viewer's default style for a script 1080 units high, in the standard V4+ column order. Sizes
// follow the height: the 72 here becomes 48 at 720 (72 * 720 / 1080), and the bottom margin 119
// becomes 79.
const QString assDefaultStyleLineAt1080 = QStringLiteral(
    "Style: KORVANTA,UVN La Xanh,72,&H00FFFFFF,&H00FFFFFF,&H00000000,&H80000000,-1,0,0,0,100,100,0,0,1,3,0,2,10,10,119,1");

// One golden pair. The output name does three jobs: it finds the expected sample, names the file
// written for ffmpeg and forms the test's name, so it must be unique in the list. Several cases
// may share an input.
struct AssGoldenCase {
    const char* output;
    const char* input;
    enum { rewrite, infoOnly } kind;
    // In seconds, so 0.5 is 50 of the centiseconds that ASS times are written in.
    double offset;
};

// Empty because the fixture only carries the parameter; each case reads its samples afresh and
// shares nothing with the others.
class AssGoldenTest : public ::testing::TestWithParam<AssGoldenCase> {};

TEST_P(AssGoldenTest, MatchesTheHandCheckedOutputAndLoadsInFfmpeg) {
    const AssGoldenCase c = GetParam();
    const QString input = assSample(QString::fromUtf8(c.input));
    const QString output = c.kind == AssGoldenCase::rewrite ? rewriteAss(input, assStyleWithOffset(c.offset))
                                                            : filterInfoOnlyAss(input, c.offset);
    // Written before the comparison, so that on a mismatch the failure message can point to a file
    // that already exists.
    const QString written = assWrittenOutput(QString::fromUtf8(c.output), output);
    EXPECT_EQ(output, assSample(QString::fromUtf8(c.output))) << "actual output in " << written.toStdString();
    EXPECT_EQ(assFfmpegProblem(written), QString());
    // The second rewrite uses offset 0 because the shift is already in the output; passing
    // c.offset again would move the times once more and the texts would differ. The information
    // filter is not held to this check.
    if (c.kind == AssGoldenCase::rewrite) {
        // The styler rewrites the served file, yet a rewritten one must come back unchanged.
        EXPECT_EQ(rewriteAss(output, assStyleWithOffset(0)), output);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Samples, AssGoldenTest,
    ::testing::Values(AssGoldenCase{"no_script_info.out.ass", "no_script_info.in.ass", AssGoldenCase::rewrite, 0},
                      AssGoldenCase{"playres_y_only.out.ass", "playres_y_only.in.ass", AssGoldenCase::rewrite, 0},
                      AssGoldenCase{"playres_y_only.info.ass", "playres_y_only.in.ass", AssGoldenCase::infoOnly, 0},
                      AssGoldenCase{"crlf_bom.out.ass", "crlf_bom.in.ass", AssGoldenCase::rewrite, 0.5},
                      AssGoldenCase{"crlf_bom.info.ass", "crlf_bom.in.ass", AssGoldenCase::infoOnly, 0.5},
                      AssGoldenCase{"default_top.out.ass", "default_top.in.ass", AssGoldenCase::rewrite, 0},
                      AssGoldenCase{"default_top.info.ass", "default_top.in.ass", AssGoldenCase::infoOnly, 0}),
    [](const ::testing::TestParamInfo<AssGoldenCase>& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter's name, so
        // "crlf_bom.out.ass" becomes "crlf_bom_out_ass".
        QString name = QString::fromUtf8(info.param.output);
        name.replace(QLatin1Char('.'), QLatin1Char('_'));
        return name.toStdString();
    });

// With no resolution given, the script gets 384 by 288, and the layout size repeats it. The empty
// line keeps the new section apart from the styles heading that now follows; only these first
// eight lines are compared.
TEST(AssRewrite, AFileWithoutScriptInfoGainsOneAtTheTop) {
    const QStringList lines = assLinesOf(rewriteAss(assSample(QStringLiteral("no_script_info.in.ass")), {}));
    const QStringList expected = {QStringLiteral("[Script Info]"), QStringLiteral("ScriptType: v4.00+"),
                                  QStringLiteral("PlayResX: 384"),  QStringLiteral("PlayResY: 288"),
                                  QStringLiteral("LayoutResX: 384"), QStringLiteral("LayoutResY: 288"),
                                  QString(),                         QStringLiteral("[V4+ Styles]")};
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
}

// The missing width is worked out from the height at 16:9, so 1080 gives 1920.
TEST(AssRewrite, FillsTheWidthFromPlayResYAndMovesOnlyPlainDialogue) {
    const QStringList lines = assLinesOf(rewriteAss(assSample(QStringLiteral("playres_y_only.in.ass")), {}));
    // indexOf gives -1 when the line is absent, so the assertion stops the test before that value
    // is used as a start position.
    const qsizetype layoutAt = lines.indexOf(QStringLiteral("PlayResX: 1920"));
    ASSERT_GE(layoutAt, 0);
    // The four lines must be adjacent: the added ones go in together and the section's closing
    // empty line stays after them.
    EXPECT_EQ(lines.mid(layoutAt, 4), (QStringList{QStringLiteral("PlayResX: 1920"), QStringLiteral("LayoutResX: 1920"),
                                                   QStringLiteral("LayoutResY: 1080"), QString()}));
    // An old layout width must be replaced, not left standing beside the new 1920.
    EXPECT_FALSE(lines.contains(QStringLiteral("LayoutResX: 640")));
    EXPECT_TRUE(lines.contains(assDefaultStyleLineAt1080));
    // The fourth field shows the decision. Plain dialogue moves to KORVANTA, while lines placed
    // with \an8 or \pos, the Sign style and the Comment line keep their own style. "Một, hai, ba"
    // also shows that commas in the text survive the splitting into fields.
    for (const char* line : {"Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\an8}Hello",
                             "Dialogue: 0,0:00:02.00,0:00:03.00,KORVANTA,,0,0,0,,Hello",
                             "Dialogue: 0,0:00:03.00,0:00:04.00,KORVANTA,,0,0,0,,Hello",
                             "Dialogue: 0,0:00:04.00,0:00:05.00,Default,,0,0,0,,{\\pos(10,20)}Hello",
                             "Dialogue: 0,0:00:05.00,0:00:06.00,KORVANTA,,0,0,0,,Một, hai, ba",
                             "Dialogue: 0,0:00:05.00,0:00:06.00,Sign,,0,0,0,,Quán phở",
                             "Comment: 0,0:00:07.00,0:00:08.00,Default,,0,0,0,,ghi chú"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
}

// Song, karaoke and note lines keep their styles, yet their times are shifted along with the
// dialogue, since the offset applies to the whole script.
TEST(AssRewrite, KeepsCrlfAndTheByteOrderMarkAndShiftsTimes) {
    const QString output = rewriteAss(assSample(QStringLiteral("crlf_bom.in.ass")), assStyleWithOffset(0.5));
    EXPECT_TRUE(output.startsWith(QChar(0xFEFF)));
    // Equal counts mean that each line feed has a carriage return before it, so no line was
    // written with a bare LF.
    EXPECT_EQ(output.count(QLatin1Char('\n')), output.count(QStringLiteral("\r\n")));
    const QStringList lines = assLinesOf(output);
    for (const char* line : {"Dialogue: 0,0:00:00.00,0:00:01.50,KORVANTA,,0,0,0,,Anh đi đâu đấy?",
                             "Dialogue: 0,0:00:03.50,0:00:05.50,KORVANTA,,0,0,0,,Đợi đã!",
                             "Dialogue: 0,0:00:00.50,0:00:04.50,OP Song,,0,0,0,,Ngày mai trời lại sáng",
                             "Dialogue: 0,0:00:00.50,0:00:04.50,Karaoke,,0,0,0,,{\\k50}Ngày {\\k40}mai",
                             "Dialogue: 0,0:00:05.50,0:00:07.50,Chú thích,,0,0,0,,Phở: món ăn"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
}

// A carriage return doubled before the line feed (as some editors save) is all line
// ending: left half on the line, it made the next rewrite switch to CRLF endings.
TEST(AssRewrite, DoubledCarriageReturnsAreOneLineEndingAndARewriteIsStable) {
    // Every line ends in CR CR LF, the shape that used to leave one CR behind on the line.
    const QString input = QStringLiteral(
        "[Events]\r\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\r\n"
        "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Xin chào\r\r\n");
    const SubtitleStyle style = SubtitleStyle::defaults();
    const QString once = rewriteAss(input, style);
    EXPECT_FALSE(once.contains(QStringLiteral("\r\r")));
    EXPECT_EQ(once.count(QLatin1Char('\n')), once.count(QStringLiteral("\r\n")));
    // The whole line is compared, so a carriage return left after "Xin chào" would make this fail.
    EXPECT_TRUE(assLinesOf(once).contains(QStringLiteral("Dialogue: 0,0:00:01.00,0:00:02.00,KORVANTA,,0,0,0,,Xin chào")));
    EXPECT_EQ(rewriteAss(once, style), once);
    // Inputs made of nothing but line endings have no section to work on, so only stability is
    // asked of them. The message gives the length because the text itself would print as blanks.
    for (const QString& stray : {QStringLiteral("\r\r"), QStringLiteral("\r\r\r\n")})
        EXPECT_EQ(rewriteAss(rewriteAss(stray, style), style), rewriteAss(stray, style)) << stray.size();
}

// Scripts on which a second rewrite used to differ from the first: a styles format without
// a name (its viewer style line was not recognised, so each rewrite added one more), lines
// with unreadable times voting for the main style, a tie won by "Default" that the
// rewritten script gave to another style, and a nameless format whose viewer line, once
// written in the standard order, read back with another alignment and lost the vote.
TEST(AssRewrite, ASecondRewriteChangesNothing) {
    const SubtitleStyle style = SubtitleStyle::defaults();
    // The third script is used again by its index at the end of this test, so new scripts belong
    // after it.
    const QString scripts[] = {
        QStringLiteral("[V4 Styles]\nFormat:"),
        QStringLiteral("\n[V4 Styles]\nFormat:\n[t]"),
        QStringLiteral("[V4+ Styles]\nFormat: Fontname, Name, Fontsize\nStyle: Arial,Default,20\n[Events]\n"
                       "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Một"),
        QStringLiteral("[Events]\nDialogue:,0:0:0,0:0:0,g,0,,,,,\nDialogue:,0:0:0,0:0:0,,,,,,,\nDialogue:,,,,,,,r,,"),
        QStringLiteral("[Events]\nDialogue:,0:0:0,0:0:5,,,,,,,\nDialogue:,0:0:0,0:0:0,Default,,,,,,"),
    };
    for (const QString& script : scripts) {
        const QString once = rewriteAss(script, style);
        EXPECT_EQ(rewriteAss(once, style), once) << script.toStdString();
        // Allows one style line plus at most one use per dialogue line. The third script has a
        // single dialogue, so its limit is 2; a viewer style added twice would go over the limit
        // in scripts without dialogue.
        EXPECT_LE(once.count(QStringLiteral("KORVANTA,")), 1 + once.count(QStringLiteral("Dialogue:")));
    }
    // A merged pair whose styles format names no "name": the viewer's line is written in
    // that layout, so it reads back centred and keeps the vote for the main style.
    const std::optional<QString> merged =
        mergeSplitAss(QStringLiteral("[Events]\nDialogue:,0:0:0,0:0:0,e,,,,,,\nDialogue:,0:0:0,0:0:0,,,,,,,"),
                      QStringLiteral("[V4 Styles]\nFormat:,,Alignment\n[Events]"));
    // Dereferencing an empty optional is undefined, so the test must stop here if the pair was
    // refused.
    ASSERT_TRUE(merged.has_value());
    const QString mergedOnce = rewriteAss(*merged, style);
    EXPECT_EQ(rewriteAss(mergedOnce, style), mergedOnce) << mergedOnce.toStdString();
    // The viewer style follows a format that puts the name second, and is found there again.
    const QString named = rewriteAss(scripts[2], style);
    // The format reads Fontname, Name, Fontsize, so the viewer's name has to stand in the second
    // column. MultilineOption lets ^ match at each line, and the count of 1 shows that the line
    // was neither lost nor doubled.
    EXPECT_EQ(named.count(QRegularExpression(QStringLiteral("^Style: [^,]*,KORVANTA,"),
                                             QRegularExpression::MultilineOption)),
              1);
}

// Each style speaks 25 of the 100 lines, so none stands out as the main one. In that case the
// rewrite moves no line to the viewer's style and the information filter must hand the script back
// unchanged.
TEST(AssRewrite, FourEqualStylesLeaveNoMainDialogue) {
    QString text = QStringLiteral("[Script Info]\nPlayResX: 1920\nPlayResY: 1080\n\n[V4+ Styles]\n") +
                   assStyleFormatLine + QLatin1Char('\n');
    const QStringList names = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma"),
                               QStringLiteral("Delta")};
    for (const QString& name : names)
        text += QStringLiteral("Style: %1,Arial,60,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,"
                               "2,10,10,40,1\n")
                    .arg(name);
    text += QStringLiteral("\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n");
    // Adding 10 keeps the seconds at two digits, from 10 to 34, so every time is valid. The first
    // arg fills all three %1 places, including the one in the text, and the second fills %2 with
    // the style.
    for (int i = 0; i < 25; ++i) {
        for (const QString& name : names)
            text += QStringLiteral("Dialogue: 0,0:00:%1.00,0:00:%1.50,%2,,0,0,0,,Câu %1\n")
                        .arg(i + 10)
                        .arg(name);
    }
    const QString rewritten = rewriteAss(text, {});
    // The pattern is the style field followed by an empty name, which occurs in events. A "Style:
    // KORVANTA,..." line has no comma before the name, so it would not trip this check.
    EXPECT_FALSE(rewritten.contains(QStringLiteral(",KORVANTA,,")));
    EXPECT_EQ(filterInfoOnlyAss(text, 0), text);
}

TEST(AssMerge, JoinsAPairAndRenamesTheInformationStyles) {
    // The order of arguments matters: the dialogue script comes first, and the styles of the
    // second one are those that get renamed.
    const std::optional<QString> merged =
        mergeSplitAss(assSample(QStringLiteral("split_dialog.in.ass")), assSample(QStringLiteral("split_info.in.ass")));
    ASSERT_TRUE(merged);
    const QString written = assWrittenOutput(QStringLiteral("split_merged.out.ass"), *merged);
    EXPECT_EQ(*merged, assSample(QStringLiteral("split_merged.out.ass"))) << "actual output in " << written.toStdString();
    EXPECT_EQ(assFfmpegProblem(written), QString());
    const QStringList lines = assLinesOf(*merged);
    // The TT_ prefix keeps an information style apart from a dialogue style of the same name. It
    // must also reach the \r tags inside the text, which switch to a style by name: \rDefault left
    // as it was would pick the dialogue's Default. \rOther stays as written.
    for (const char* line :
         {"Style: TT_Sign,Arial,40,&H0000FFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,8,10,10,40,1",
          "Dialogue: 0,0:00:01.00,0:00:03.00,TT_Sign,,0,0,0,,{\\rTT_Default}Chợ Bến Thành{\\rTT_Sign\\b1}, 1975",
          "Dialogue: 0,0:00:04.00,0:00:05.00,TT_Default,,0,0,0,,{\\rOther}Không tên"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
}

TEST(AssMerge, RefusesPairsOfDifferentResolutionOrWithoutEvents) {
    const QString dialog = assSample(QStringLiteral("split_dialog.in.ass"));
    // Only the information script goes from 1920x1080 to 1280x720. Both are 16:9, so the refusal
    // rests on the size itself and not on the shape; positions and font sizes count in these
    // units.
    QString info720 = assSample(QStringLiteral("split_info.in.ass"));
    info720.replace(QStringLiteral("PlayResX: 1920"), QStringLiteral("PlayResX: 1280"))
        .replace(QStringLiteral("PlayResY: 1080"), QStringLiteral("PlayResY: 720"));
    EXPECT_FALSE(mergeSplitAss(dialog, info720));
    QString noEvents = assSample(QStringLiteral("split_info.in.ass"));
    // Cuts the heading and everything after it, leaving a script with styles but no events
    // section.
    noEvents.truncate(noEvents.indexOf(QStringLiteral("[Events]")));
    EXPECT_FALSE(mergeSplitAss(dialog, noEvents));
}

// Times are counted in centiseconds: 0:01:02.40 is 62.4 seconds, so 6240. A comma may stand for
// the point, a single decimal means tenths, and outer spaces are ignored; three decimals or a
// missing hour are refused.
TEST(AssRules, ReadsAndWritesTimes) {
    const struct {
        const char* text;
        // Empty for unreadable text, which keeps a bad time apart from a real 0:00:00.00.
        std::optional<qint64> cs;
    } reads[] = {{"0:01:02,4", 6240},      {"0:01:02.40", 6240}, {"0:1:2", 6200},       {" 1:00:00.05 ", 360005},
                 {"1:02", std::nullopt}, {"0:00:00.123", std::nullopt}, {"a:00:00", std::nullopt}, {"", std::nullopt}};
    for (const auto& row : reads)
        EXPECT_EQ(parseAssTime(QString::fromUtf8(row.text)), row.cs) << row.text;
    // A negative time, as a shift can produce, is written as zero. Hours are not padded and may
    // grow: 3600000 centiseconds are 36000 seconds, so 10:00:00.00.
    const struct {
        qint64 cs;
        const char* text;
    } writes[] = {{6240, "0:01:02.40"}, {-5, "0:00:00.00"}, {360005, "1:00:00.05"}, {3600000, "10:00:00.00"}};
    for (const auto& row : writes)
        EXPECT_EQ(formatAssTime(row.cs), QString::fromUtf8(row.text)) << row.cs;
}

TEST(AssRules, TellsInformationStylesFromDialogue) {
    // Whole words decide, not beginnings: "OP Song" is information, "Opus" is not. The last row
    // spells its accents as separate combining marks and must match like the composed form; its
    // literal is split because the "c" after \x81 would otherwise be read as another hex digit.
    const struct {
        const char* name;
        bool info;
    } rows[] = {{"OP Song", true},  {"SongLyrics", true}, {"Ending", true},  {"Chú thích", true}, {"TT_Sign", true},
                {"OPSong", true},   {"opSong", true},     {"Tên", true},     {"Notes", true},     {"Title2", true},
                {"ED", true},       {"Opus", false},      {"Main", false},   {"Default", false},  {"Speech", false},
                {"Kara1", false},   {"Chu\xcc\x81 thi\xcc\x81" "ch", true}};
    for (const auto& row : rows)
        EXPECT_EQ(isAssNonDialogueStyleName(QString::fromUtf8(row.name)), row.info) << row.name;
    // In a run of capitals the last one opens the next word, which gives "op" and "song" rather
    // than "ops" and "ong".
    EXPECT_EQ(assStyleWords(QStringLiteral("OPSong")), (QStringList{QStringLiteral("op"), QStringLiteral("song")}));
    EXPECT_EQ(assStyleWords(QStringLiteral("Ep12Title")),
              (QStringList{QStringLiteral("ep"), QStringLiteral("12"), QStringLiteral("title")}));
    // Words are compared without case or accents. Đ has no Unicode decomposition, so removing
    // combining marks alone would not turn it into "d".
    EXPECT_EQ(assStyleWords(QStringLiteral("ĐẶC_BIỆT")), (QStringList{QStringLiteral("dac"), QStringLiteral("biet")}));
}

TEST(AssRules, FindsPositionTagsOnlyInsideOverrideBlocks) {
    // \an2 is bottom centre, the same place as the viewer's style, so it does not count as
    // positioned, while \an8 and \an7 do. Spaces before the bracket or number are accepted, but
    // \posx without a bracket is no tag.
    const struct {
        const char* text;
        bool positioned;
    } rows[] = {{"{\\an8}Hi", true},         {"{\\an2}Hi", false},          {"{\\i1}Hi", false},
                {"{\\pos(1,2)}Hi", true},    {"{\\move (1,2,3,4)}Hi", true}, {"{\\org(1,2)}Hi", true},
                {"\\pos(1,2) outside", false}, {"{\\b1\\an 7}Hi", true},      {"{\\posx}Hi", false}};
    for (const auto& row : rows)
        EXPECT_EQ(assHasPositionTag(QString::fromUtf8(row.text)), row.positioned) << row.text;
}

TEST(AssRules, BuildsColoursStyleLinesAndLayoutLines) {
    // ASS writes colours as alpha, blue, green, red, with alpha 00 meaning opaque. So #123456
    // turns into 563412, alpha 128 into 80, and 300 is held at 255, or FF. Text that is no colour
    // falls back to white.
    EXPECT_EQ(assColor(QStringLiteral("#FFFFFF")), QStringLiteral("&H00FFFFFF"));
    EXPECT_EQ(assColor(QStringLiteral("#000000"), 128), QStringLiteral("&H80000000"));
    EXPECT_EQ(assColor(QStringLiteral("#123456"), 300), QStringLiteral("&HFF563412"));
    EXPECT_EQ(assColor(QStringLiteral("not a colour")), QStringLiteral("&H00FFFFFF"));

    EXPECT_EQ(buildAssStyleLine({}, assDefaultStyleFields(), 1920, 1080), assDefaultStyleLineAt1080);
    SubtitleStyle boxed = SubtitleStyle::defaults();
    // A visible background changes two columns: the border style becomes 3, an opaque box, and the
    // box colour gets alpha 80 for half opacity.
    boxed.backgroundOpacity = 0.5;
    // Ten percent to the left of 1280 is 128. Centred text moves by half the difference between
    // its margins, so the right margin becomes 10 + 2 * 128 = 266.
    boxed.positionX = -10;
    // A comma would split the name into two fields and push the later columns along, so it is
    // written as a space.
    boxed.fontFamily = QStringLiteral("A,B");
    // The list sets the order of the columns written. Names the builder has no value for, such as
    // "unknown", still get a 0, so the line keeps as many fields as its format.
    const QStringList fields = {QStringLiteral("name"),        QStringLiteral("fontname"),  QStringLiteral("fontsize"),
                                QStringLiteral("tertiarycolour"), QStringLiteral("borderstyle"), QStringLiteral("outline"),
                                QStringLiteral("marginl"),     QStringLiteral("marginr"),   QStringLiteral("marginv"),
                                QStringLiteral("alphalevel"),  QStringLiteral("unknown")};
    EXPECT_EQ(buildAssStyleLine(boxed, fields, 1280, 720),
              QStringLiteral("Style: KORVANTA,A B,48,&H80000000,3,2.67,10,266,79,0,0"));

    // The flags tell which of PlayResX and PlayResY the script already has, so only the height is
    // added here. A fractional width is written with two decimals, a whole number with none.
    EXPECT_EQ(assLayoutLines(true, false, 1280.5, 720),
              (QStringList{QStringLiteral("PlayResY: 720"), QStringLiteral("LayoutResX: 1280.50"),
                           QStringLiteral("LayoutResY: 720")}));
}

TEST(AssRules, KeepsTheRestOfALineInTheLastField) {
    // The limit matters for events, whose last field is the text: splitting at every comma would
    // cut "Một, hai, ba" apart.
    EXPECT_EQ(splitAssFields(QStringLiteral("a,b,c,d"), 3),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c,d")}));
    // A short line is not padded, so a caller has to check the count before it reads a field.
    EXPECT_EQ(splitAssFields(QStringLiteral("a,b"), 3), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(SubtitleSourcePlanRules, ChoosesTheCopyAndWhatAChangeReloads) {
    const SubtitleStyle d = SubtitleStyle::defaults();
    // With the default style an mkv keeps its external subtitle as it is, while HLS takes the
    // styled copy even then. Any restyling moves mkv to the styled copy too, and info-only wins on
    // HLS.
    EXPECT_EQ(subtitleSourcePlan(SourceKind::mkv, d), SubtitleSourcePlan::external);
    EXPECT_EQ(subtitleSourcePlan(SourceKind::hls, d), SubtitleSourcePlan::styled);
    EXPECT_EQ(subtitleSourcePlan(SourceKind::mkv, d.copyWith({.fontSize = 40})), SubtitleSourcePlan::styled);
    EXPECT_EQ(subtitleSourcePlan(SourceKind::hls, d.copyWith({.infoOnly = true})), SubtitleSourcePlan::infoOnly);

    const SubtitleStyle infoOnly = d.copyWith({.infoOnly = true});
    // The filtered copy depends on the offset but not on the font, so in info-only mode a new font
    // size reloads nothing and a new offset does. Hiding the subtitles needs no new copy either.
    const struct {
        const char* what;
        // Empty stands for the first style a player receives. Then only a plan other than external
        // calls for a reload, as the three "first style" rows show.
        std::optional<SubtitleStyle> previous;
        // When false there is no external subtitle to replace, so even a new font size gives no
        // action.
        bool external;
        SourceKind kind;
        SubtitleStyle next;
        SubtitleChangeAction action;
    } rows[] = {
        {"show off alone", d, true, SourceKind::hls, d.copyWith({.show = false}), SubtitleChangeAction::none},
        {"new font size on HLS", d, true, SourceKind::hls, d.copyWith({.fontSize = 50}), SubtitleChangeAction::reloadStyled},
        {"full to info-only", d, true, SourceKind::mkv, infoOnly, SubtitleChangeAction::reloadInfoOnly},
        {"info-only back to default on mkv", infoOnly, true, SourceKind::mkv, d, SubtitleChangeAction::reloadExternal},
        {"no external subtitle", d, false, SourceKind::hls, d.copyWith({.fontSize = 50}), SubtitleChangeAction::none},
        {"info-only font change", infoOnly, true, SourceKind::hls, infoOnly.copyWith({.fontSize = 40}),
         SubtitleChangeAction::none},
        {"info-only offset change", infoOnly, true, SourceKind::hls, infoOnly.copyWith({.timeOffsetSec = 0.3}),
         SubtitleChangeAction::reloadInfoOnly},
        {"first style, info-only", std::nullopt, true, SourceKind::mkv, infoOnly, SubtitleChangeAction::reloadInfoOnly},
        {"first style, external", std::nullopt, true, SourceKind::mkv, d, SubtitleChangeAction::none},
        {"first style, styled", std::nullopt, true, SourceKind::hls, d, SubtitleChangeAction::reloadStyled},
        {"styled offset change", d, true, SourceKind::hls, d.copyWith({.timeOffsetSec = -0.2}),
         SubtitleChangeAction::reloadStyled},
    };
    for (const auto& row : rows)
        EXPECT_EQ(subtitleChangeAction(row.previous, row.external, row.kind, row.next), row.action) << row.what;
}

}  // namespace

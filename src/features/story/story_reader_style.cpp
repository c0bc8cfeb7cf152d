/*
 * Turns a reader's stored choices into the fonts and colours of a chapter, and writes those
 * choices back. Four fixed tables hold the names, labels and attributes, and two shared lookups
 * search them, one by enum value and one by stored name. Reading goes from stored name to enum
 * value to style; drawing goes from the style through `infoOf` to a font and a colour; saving goes
 * from enum value back to the same name. The tables are the only shared state, and they are
 * constant once built.
 */
#include "features/story/story_reader_style.h"

#include "data/db/kv_keys.h"
#include "data/repositories/story_providers.h"
#include "theme/app_fonts.h"

#include <algorithm>

namespace kx {

namespace {

// Scans for the row whose `value` matches and returns a reference into `all`, so the list must
// outlive the caller's use of it. The parameter type is taken from the row's own field, which lets
// one template serve all four tables.
template <typename Info>
const Info& findInfo(const QList<Info>& all, decltype(Info::value) value) {
    for (const Info& info : all) {
        if (info.value == value)
            return info;
    }
    // Reached when no row carries the value, as with an enum value added without its row.
    // `first()` needs a list that isn't empty.
    return all.first();
}

template <typename Info>
decltype(Info::value) parseName(const QList<Info>& all, const std::optional<QString>& name) {
    // No name and an unknown name end the same way. The comparison is case-sensitive: "sepia"
    // gives `sepia`, while "Sepia" falls through to the first row, `toi`.
    if (name) {
        for (const Info& info : all) {
            if (info.name == *name)
                return info.value;
        }
    }
    return all.first().value;
}

}  // namespace

const QList<StoryFontFaceInfo>& storyFontFaces() {
    // Built on the first call and kept until the program ends, which keeps the references handed
    // out by `infoOf` valid. The second column is what gets stored, so renaming an entry there
    // makes saved choices fall back to the default; the label can change freely.
    static const QList<StoryFontFaceInfo> all{
        {StoryFontFace::macDinh, QStringLiteral("macDinh"), QStringLiteral("Mặc định"), QString::fromLatin1(appFontFamily), {}},
        {StoryFontFace::serif, QStringLiteral("serif"), QStringLiteral("Có chân"), QStringLiteral("Georgia"),
         {QStringLiteral("Noto Serif"), QStringLiteral("Times New Roman"), QStringLiteral("serif")}},
        {StoryFontFace::laXanh, QStringLiteral("laXanh"), QStringLiteral("UVN La Xanh"), QStringLiteral("UVN La Xanh"), {}},
        {StoryFontFace::donCach, QStringLiteral("donCach"), QStringLiteral("Đơn cách"), QStringLiteral("Consolas"),
         {QStringLiteral("Roboto Mono"), QStringLiteral("Menlo"), QStringLiteral("Courier New"), QStringLiteral("monospace")}},
    };
    return all;
}

const QList<StoryFontWeightInfo>& storyFontWeights() {
    static const QList<StoryFontWeightInfo> all{
        {StoryFontWeight::thuong, QStringLiteral("thuong"), QStringLiteral("Thường"), 400},
        {StoryFontWeight::vua, QStringLiteral("vua"), QStringLiteral("Vừa"), 500},
        {StoryFontWeight::dam, QStringLiteral("dam"), QStringLiteral("Đậm"), 700},
    };
    return all;
}

const QList<StoryReaderThemeInfo>& storyReaderThemes() {
    // Colours are 0xAARRGGBB, in the order background, body, title.
    static const QList<StoryReaderThemeInfo> all{
        {StoryReaderTheme::toi, QStringLiteral("toi"), QStringLiteral("Tối"), 0xFF0A0F0C, 0xFFB8C1BA, 0xFFF4F2ED},
        {StoryReaderTheme::den, QStringLiteral("den"), QStringLiteral("Đen"), 0xFF000000, 0xFFCFCFCF, 0xFFFFFFFF},
        {StoryReaderTheme::sepia, QStringLiteral("sepia"), QStringLiteral("Giấy"), 0xFFF4ECD8, 0xFF433422, 0xFF2B2013},
        {StoryReaderTheme::sang, QStringLiteral("sang"), QStringLiteral("Sáng"), 0xFFFAFAFA, 0xFF222222, 0xFF000000},
        {StoryReaderTheme::xanh, QStringLiteral("xanh"), QStringLiteral("Xanh dịu"), 0xFFDCE8D8, 0xFF2D3B2B, 0xFF1B281A},
    };
    return all;
}

const QList<StoryTextColorInfo>& storyTextColors() {
    // Only the first row has no colour of its own; that lets the text follow whichever theme is
    // chosen.
    static const QList<StoryTextColorInfo> all{
        {StoryTextColor::theoNen, QStringLiteral("theoNen"), QStringLiteral("Theo nền"), std::nullopt},
        {StoryTextColor::trang, QStringLiteral("trang"), QStringLiteral("Trắng"), 0xFFFFFFFF},
        {StoryTextColor::xam, QStringLiteral("xam"), QStringLiteral("Xám"), 0xFFB8B8B8},
        {StoryTextColor::den, QStringLiteral("den"), QStringLiteral("Đen"), 0xFF111111},
        {StoryTextColor::nau, QStringLiteral("nau"), QStringLiteral("Nâu"), 0xFF5B4636},
        {StoryTextColor::vang, QStringLiteral("vang"), QStringLiteral("Vàng"), 0xFFE8C766},
        {StoryTextColor::xanh, QStringLiteral("xanh"), QStringLiteral("Xanh lá"), 0xFF9BD08A},
    };
    return all;
}

const StoryFontFaceInfo& infoOf(StoryFontFace value) { return findInfo(storyFontFaces(), value); }
const StoryFontWeightInfo& infoOf(StoryFontWeight value) { return findInfo(storyFontWeights(), value); }
const StoryReaderThemeInfo& infoOf(StoryReaderTheme value) { return findInfo(storyReaderThemes(), value); }
const StoryTextColorInfo& infoOf(StoryTextColor value) { return findInfo(storyTextColors(), value); }

StoryFontFace parseStoryFontFace(const std::optional<QString>& name) { return parseName(storyFontFaces(), name); }
StoryFontWeight parseStoryFontWeight(const std::optional<QString>& name) { return parseName(storyFontWeights(), name); }
StoryReaderTheme parseStoryReaderTheme(const std::optional<QString>& name) { return parseName(storyReaderThemes(), name); }
StoryTextColor parseStoryTextColor(const std::optional<QString>& name) { return parseName(storyTextColors(), name); }

QString toString(StoryFontFace value) { return QStringLiteral("StoryFontFace.") + infoOf(value).name; }
QString toString(StoryFontWeight value) { return QStringLiteral("StoryFontWeight.") + infoOf(value).name; }
QString toString(StoryReaderTheme value) { return QStringLiteral("StoryReaderTheme.") + infoOf(value).name; }
QString toString(StoryTextColor value) { return QStringLiteral("StoryTextColor.") + infoOf(value).name; }

QFont storyFaceFont(StoryFontFace face, qreal pixelSize, int weight) {
    const StoryFontFaceInfo& info = infoOf(face);
    QFont font;
    // For `serif` the list starts with Georgia, then Noto Serif; a face without fallbacks gives
    // just its own family.
    font.setFamilies(QStringList{info.family} + info.fallbacks);
    // Qt takes a whole pixel size above zero, so 18.4 becomes 18, and 0.3, which rounds to 0, is
    // raised to 1.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// An argument left out keeps the current field, so one choice can change without touching the
// other three.
StoryReaderStyle StoryReaderStyle::copyWith(std::optional<StoryFontFace> newFace,
                                            std::optional<StoryFontWeight> newWeight,
                                            std::optional<StoryReaderTheme> newTheme,
                                            std::optional<StoryTextColor> newTextColor) const {
    return StoryReaderStyle{newFace.value_or(face), newWeight.value_or(weight), newTheme.value_or(theme),
                            newTextColor.value_or(textColor)};
}

QColor StoryReaderStyle::background() const {
    // `fromRgba` keeps the alpha byte, which the plain `QColor(QRgb)` constructor ignores.
    return QColor::fromRgba(infoOf(theme).background);
}

QColor StoryReaderStyle::bodyColor() const {
    // A picked text colour wins over the theme: with `sepia`, `theoNen` gives 0xFF433422 and `nau`
    // gives 0xFF5B4636.
    return QColor::fromRgba(infoOf(textColor).color.value_or(infoOf(theme).body));
}

// Differs from the body colour only while the text follows the theme; a picked colour applies to
// heading and paragraphs alike.
QColor StoryReaderStyle::titleColor() const {
    return QColor::fromRgba(infoOf(textColor).color.value_or(infoOf(theme).title));
}

StoryReaderTextStyle StoryReaderStyle::body(qreal size, qreal height) const {
    return StoryReaderTextStyle{storyFaceFont(face, size, infoOf(weight).weight), bodyColor(), height};
}

StoryReaderTextStyle StoryReaderStyle::title(qreal size) const {
    return StoryReaderTextStyle{storyFaceFont(face, size, 800), titleColor(), 1.3};
}

// `prefs` is taken by value so that the coroutine shares ownership of it across each suspension,
// even if the caller lets go meanwhile.
QCoro::Task<StoryReaderStyle> readerStyle(std::shared_ptr<StoryPrefs> prefs) {
    StoryReaderStyle style;
    style.face = parseStoryFontFace(co_await prefs->read(kvkeys::storyReaderFace));
    style.weight = parseStoryFontWeight(co_await prefs->read(kvkeys::storyReaderWeight));
    style.theme = parseStoryReaderTheme(co_await prefs->read(kvkeys::storyReaderTheme));
    style.textColor = parseStoryTextColor(co_await prefs->read(kvkeys::storyReaderTextColor));
    co_return style;
}

// Both arguments are copies, so a later change to the caller's style can't mix into a save under
// way. Names are stored rather than enum numbers, so reordering an enumeration leaves saved
// choices readable.
QCoro::Task<> setReaderStyle(std::shared_ptr<StoryPrefs> prefs, StoryReaderStyle style) {
    co_await prefs->write(kvkeys::storyReaderFace, infoOf(style.face).name);
    co_await prefs->write(kvkeys::storyReaderWeight, infoOf(style.weight).name);
    co_await prefs->write(kvkeys::storyReaderTheme, infoOf(style.theme).name);
    co_await prefs->write(kvkeys::storyReaderTextColor, infoOf(style.textColor).name);
}

}  // namespace kx

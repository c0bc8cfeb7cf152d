// The reader's styles: stored names, the fall-back of unknown ones, the colours of the
// paragraph and heading on each theme, the face's families, and a round trip through
// the key/value store on disk.
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "data/repositories/story_providers.h"
#include "features/story/story_reader_style.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kx;
using kxtest::await;

namespace {

// Checks that a reader style is built from names, turned into fonts and colours, and kept across a
// restart without losing or mixing up its four parts. Names must match exactly: a capital letter
// as in "Sepia" or a trailing space as in "vang " already counts as unknown. The first three tests
// work on plain values, while the last one stores a style in a database in a temporary folder,
// opens that folder again and reads the style back.
TEST(StoryReaderStyle, UnknownOrMiscasedNamesFallBackToTheFirstValue) {
    EXPECT_EQ(parseStoryReaderTheme(QStringLiteral("sepia")), StoryReaderTheme::sepia);
    EXPECT_EQ(parseStoryReaderTheme(QStringLiteral("Sepia")), StoryReaderTheme::toi);
    EXPECT_EQ(parseStoryReaderTheme(std::nullopt), StoryReaderTheme::toi);
    EXPECT_EQ(parseStoryFontFace(QStringLiteral("")), StoryFontFace::macDinh);
    EXPECT_EQ(parseStoryFontWeight(QStringLiteral("dam")), StoryFontWeight::dam);
    EXPECT_EQ(parseStoryTextColor(QStringLiteral("vang ")), StoryTextColor::theoNen);
    EXPECT_EQ(toString(StoryReaderTheme::sepia), "StoryReaderTheme.sepia");
    EXPECT_EQ(StoryReaderStyle{}.copyWith(), StoryReaderStyle{});
}

TEST(StoryReaderStyle, ColoursOfBodyAndHeading) {
    // A text colour of its own wins on every theme.
    for (const StoryReaderThemeInfo& theme : storyReaderThemes()) {
        // The arguments of copyWith stand for face, weight, theme and text colour in that order,
        // and std::nullopt keeps the field as it was.
        const StoryReaderStyle gold = StoryReaderStyle{}.copyWith(std::nullopt, std::nullopt, theme.value, StoryTextColor::vang);
        EXPECT_EQ(gold.body(18).color.rgba(), 0xFFE8C766) << theme.name.toStdString();
        EXPECT_EQ(gold.title(22).color.rgba(), 0xFFE8C766) << theme.name.toStdString();
    }
    // The chosen text colour holds even where it nearly vanishes: 0xFF111111 on a background of
    // 0xFF000000.
    const StoryReaderStyle black =
        StoryReaderStyle{}.copyWith(std::nullopt, std::nullopt, StoryReaderTheme::den, StoryTextColor::den);
    EXPECT_EQ(black.body(18).color.rgba(), 0xFF111111);
    EXPECT_EQ(black.title(22).color.rgba(), 0xFF111111);
    EXPECT_EQ(black.background().rgba(), 0xFF000000);
    // With no text colour chosen the theme decides, and here it gives the body and the heading
    // different colours, 0xFF222222 and 0xFF000000.
    const StoryReaderStyle light = StoryReaderStyle{}.copyWith(std::nullopt, std::nullopt, StoryReaderTheme::sang);
    EXPECT_EQ(light.body(18).color.rgba(), 0xFF222222);
    EXPECT_EQ(light.title(22).color.rgba(), 0xFF000000);
    EXPECT_EQ(light.background().rgba(), 0xFFFAFAFA);
}

TEST(StoryReaderStyle, TextStylesCarryTheFaceWithItsFallbacks) {
    const StoryReaderStyle serif = StoryReaderStyle{}.copyWith(StoryFontFace::serif, StoryFontWeight::vua);
    const StoryReaderTextStyle body = serif.body(20);
    EXPECT_EQ(body.font.families(), (QStringList{"Georgia", "Noto Serif", "Times New Roman", "serif"}));
    EXPECT_EQ(body.font.pixelSize(), 20);
    EXPECT_EQ(body.font.weight(), QFont::Medium);
    EXPECT_DOUBLE_EQ(body.lineHeight, 1.7);
    // A second argument replaces the body's line height of 1.7 for that call.
    EXPECT_DOUBLE_EQ(serif.body(20, 1.6).lineHeight, 1.6);
    const StoryReaderTextStyle title = serif.title(24);
    EXPECT_EQ(title.font.weight(), QFont::ExtraBold);  // whatever the weight chosen
    EXPECT_DOUBLE_EQ(title.lineHeight, 1.3);
    // The default face names a single family, with no fall-backs behind it.
    EXPECT_EQ(StoryReaderStyle{}.body(18).font.families(), QStringList{"BeVietnamPro"});
    EXPECT_EQ(storyFaceFont(StoryFontFace::donCach, 14, 400).families().last(), "monospace");
}

TEST(StoryReaderStyle, ReadsBackWhatWasStoredThroughTheDatabase) {
    QTemporaryDir tmp;
    const DatabaseFolders folders{tmp.filePath(QStringLiteral("support")), QString()};
    const StoryReaderStyle chosen{StoryFontFace::laXanh, StoryFontWeight::dam, StoryReaderTheme::xanh, StoryTextColor::nau};
    {
        // The inner block closes the first database and drops its handles before the same folder
        // is opened again, so the later read has to come from disk and not from objects still in
        // memory.
        auto db = AppDatabase::open(folders);
        auto prefs = std::make_shared<DbStoryPrefs>(db);
        EXPECT_EQ(await(readerStyle(prefs)), StoryReaderStyle{});  // nothing stored yet
        await(setReaderStyle(prefs, chosen));
        // The store holds the bare key, not the "StoryReaderTheme." form that toString gives.
        EXPECT_EQ(await(prefs->read(kvkeys::storyReaderTheme)), QString("xanh"));
        db->close();
    }
    auto db = AppDatabase::open(folders);
    auto prefs = std::make_shared<DbStoryPrefs>(db);
    EXPECT_EQ(await(readerStyle(prefs)), chosen);
    // One damaged value falls back alone.
    await(prefs->write(kvkeys::storyReaderWeight, QStringLiteral("??")));
    // Only the weight returns to its default, thuong. Face, theme and text colour keep the stored
    // choice.
    EXPECT_EQ(await(readerStyle(prefs)), chosen.copyWith(std::nullopt, StoryFontWeight::thuong));
}

}  // namespace

#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/text_styles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontInfo>
#include <QGlyphRun>
#include <QTextLayout>
#include <QRawFont>
#include <QResource>
#include <QSet>

#include <thread>

namespace {

// Letters of Vietnamese that a Latin-only font lacks: every tone mark on every vowel
// family, đ, and the horned ơ and ư.
const QString vietnameseLetters = QStringLiteral(
    "ạảãáàấầẩẫậắằẳẵặẹẻẽếềểễệỉịĩọỏốồổỗộớờởỡợụủũứừửữựỳỵỷỹđĐơƠưƯ");

// The program loads the files on a worker while it makes its window; the UI thread then
// finds them there.
TEST(AppFont, EveryStyleResolvesToTheBundledFamilyWithVietnameseGlyphs) {
    bool loadedOnWorker = false;
    std::thread([&loadedOnWorker] { loadedOnWorker = kx::loadAppFonts(); }).join();
    ASSERT_TRUE(loadedOnWorker);
    ASSERT_TRUE(kx::applyAppTheme());
    QSet<int> weightsChecked;
    for (const auto& [name, style] : kx::KxTextStyles::all()) {
        const QFont font = style.font();
        const QFontInfo info(font);
        EXPECT_EQ(info.family(), QStringLiteral("Be Vietnam Pro")) << name.toStdString();
        // The weight comes from its own file, not from synthetic emboldening.
        EXPECT_EQ(info.weight(), style.weight) << name.toStdString();
        if (weightsChecked.contains(style.weight))
            continue;
        weightsChecked.insert(style.weight);
        const QRawFont raw = QRawFont::fromFont(font);
        ASSERT_TRUE(raw.isValid()) << name.toStdString();
        for (const QChar letter : vietnameseLetters)
            EXPECT_TRUE(raw.supportsCharacter(letter)) << name.toStdString() << " lacks U+" << std::hex << int(letter.unicode());
    }
    EXPECT_EQ(weightsChecked, (QSet<int>{400, 500, 600, 700, 800}));
}

// Original titles in Chinese, Japanese or Korean are drawn by the system's fallback font
// (the bundled family is Latin and Vietnamese only): no character is left as an empty box.
TEST(AppFont, ChineseJapaneseAndKoreanTitlesFindAFallbackFont) {
    ASSERT_TRUE(kx::loadAppFonts());
    ASSERT_TRUE(kx::applyAppTheme());
    const QFont font = kx::KxTextStyles::all().begin()->second.font();
    for (const QString& title : {QStringLiteral("云集行者"), QStringLiteral("進撃の巨人"), QStringLiteral("나의 히어로")}) {
        QTextLayout layout(title, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        ASSERT_FALSE(runs.isEmpty()) << title.toStdString();
        for (const QGlyphRun& run : runs) {
            for (const quint32 glyph : run.glyphIndexes())
                EXPECT_NE(glyph, 0u) << title.toStdString() << " has a missing glyph in " << run.rawFont().familyName().toStdString();
        }
    }
}

// Packed fonts would each be unpacked into a heap copy held for the whole run.
TEST(AppFont, BundledFilesAreStoredUnpackedSoTheyLoadInPlace) {
    const QStringList files = QDir(QStringLiteral(":/fonts")).entryList({QStringLiteral("*.ttf")});
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const QResource resource(QStringLiteral(":/fonts/") + file);
        ASSERT_TRUE(resource.isValid()) << file.toStdString();
        EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression) << file.toStdString();
        EXPECT_NE(resource.data(), nullptr) << file.toStdString();
        EXPECT_GT(resource.size(), 0) << file.toStdString();
    }
}

}  // namespace

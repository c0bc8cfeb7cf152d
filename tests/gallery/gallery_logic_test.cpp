// The gallery's rules without a screen: the item list, the start index, the zoom steps
// and label, the address rule and the suggested file name.
#include "features/gallery/gallery_logic.h"
#include "features/gallery/gallery_transform.h"

#include <gtest/gtest.h>

namespace {

using kx::GalleryImageKind;
using kx::GalleryItem;

// Fills just the three places that image addresses come from and leaves the rest of the detail at
// its defaults.
kx::MovieDetail detailWith(const QString& poster, const QString& banner, const QStringList& gallery) {
    kx::MovieDetail detail;
    detail.card.poster = poster;
    detail.banner = banner;
    detail.gallery = gallery;
    return detail;
}

TEST(GalleryItems, TakePosterBannerAndGalleryOnceEachInOrder) {
    struct Case {
        const char* name;
        kx::MovieDetail detail;
        QList<GalleryItem> items;
    };
    const QString a = QStringLiteral("https://cdn.example/a.jpg");
    const QString b = QStringLiteral("https://cdn.example/b.jpg");
    // Addresses are trimmed before they are compared, and the first place to name one decides its
    // kind. In the first case the padded banner trims to a, already taken as the poster, so it is
    // dropped; of the gallery's a, b, b a single b is left, giving two items. The comparison
    // respects case, and an address of nothing but blanks or a tab yields no item.
    const Case cases[] = {
        {"repeats dropped, poster keeps its kind", detailWith(a, QStringLiteral(" ") + a + QStringLiteral(" "), {a, b, b}),
         {{a, GalleryImageKind::poster}, {b, GalleryImageKind::other}}},
        {"case differs: two items", detailWith(a, {}, {a.toUpper()}),
         {{a, GalleryImageKind::poster}, {a.toUpper(), GalleryImageKind::other}}},
        {"all blank: none", detailWith(QStringLiteral("  "), {}, {QStringLiteral(""), QStringLiteral("\t")}), {}},
        {"every kind", detailWith(a, b, {QStringLiteral(" https://cdn.example/c.png")}),
         {{a, GalleryImageKind::poster}, {b, GalleryImageKind::banner}, {QStringLiteral("https://cdn.example/c.png"), GalleryImageKind::other}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kx::buildGalleryItems(c.detail), c.items);
    }
}

TEST(GalleryIndex, ClampsIntoTheList) {
    // An empty or negative count gives 0, so a result of 0 does not promise an item at that place;
    // the count still has to be checked before the list is read.
    const std::tuple<int, int, int> cases[] = {{7, 3, 2}, {-2, 3, 0}, {5, 0, 0}, {1, 3, 1}, {0, -1, 0}};
    for (const auto& [index, count, expected] : cases)
        EXPECT_EQ(kx::clampGalleryIndex(index, count), expected) << index << " of " << count;
}

TEST(GalleryZoom, StepsStayBetweenFitAndFiveTimes) {
    EXPECT_DOUBLE_EQ(kx::stepGalleryScale(false, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(kx::stepGalleryScale(true, 1.0), 1.25);
    // A step in multiplies by 1.25 and is then capped: 4.5 would become 5.625, so it ends at 5.0.
    EXPECT_DOUBLE_EQ(kx::stepGalleryScale(true, 4.5), 5.0);
    EXPECT_DOUBLE_EQ(kx::stepGalleryScale(true, 5.0), 5.0);
    double scale = 1.0;
    // 1.25 to the seventh power is about 4.77, still under the cap; the eighth step would reach
    // about 5.96 and is cut to exactly 5.0.
    for (int step = 0; step < 7; ++step)
        scale = kx::stepGalleryScale(true, scale);
    EXPECT_LT(scale, 5.0);
    EXPECT_DOUBLE_EQ(kx::stepGalleryScale(true, scale), 5.0);

    EXPECT_EQ(kx::formatGalleryScale(1.5625), "1.6x");
    EXPECT_EQ(kx::formatGalleryScale(5.0), "5.0x");
    // 1.25 is exact in binary, so this is a true tie. It has to go up to 1.3; rounding half to
    // even would give 1.2.
    EXPECT_EQ(kx::formatGalleryScale(1.25), "1.3x");
}

TEST(GalleryAddress, OnlyHttpsWithAHostAndNoUserInfo) {
    // The scheme is compared without regard to case and outer blanks are ignored. An address with
    // three slashes has an empty host, and a user name alone is refused just like a name with a
    // password.
    const std::pair<const char*, bool> cases[] = {
        {"https://cdn.example/a.jpg", true},
        {"HTTPS://cdn.example/a.jpg", true},
        {"  https://cdn.example/a.jpg  ", true},
        {"http://cdn.example/a.jpg", false},
        {"https:///a.jpg", false},
        {"https://user:pw@cdn.example/a.jpg", false},
        {"https://user@cdn.example/a.jpg", false},
        {"/a.jpg", false},
        {"ftp://cdn.example/a.jpg", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const auto& [url, safe] : cases)
        EXPECT_EQ(kx::isSafeGalleryImageUrl(QString::fromUtf8(url)), safe) << url;
}

TEST(GalleryFileName, ExtensionFromThePathAndACleanAlias) {
    // Only the last path segment counts, in lower case: the query, the fragment and a dot in a
    // folder name are ignored. An ending outside the accepted ones, such as gif, falls back to
    // jpg, as does no ending at all.
    const std::pair<const char*, const char*> extensions[] = {
        {"https://cdn.example/a.PNG?x=1.gif", "png"}, {"https://cdn.example/a", "jpg"},
        {"https://cdn.example/a.gif", "jpg"},         {"https://cdn.example/a.jpeg#b.png", "jpeg"},
        {"https://cdn.example/x.y/a.webp", "webp"},   {"https://cdn.example/x.png/a", "jpg"},
    };
    for (const auto& [url, extension] : extensions)
        EXPECT_EQ(kx::galleryFileExtension(QString::fromUtf8(url)), extension) << url;

    // The index counts from 0 but the number in the name from 1, so index 2 becomes 3.
    EXPECT_EQ(kx::galleryFileName("one-piece", 2, "https://cdn.example/p/3.webp"), "one-piece-3.webp");
    EXPECT_EQ(kx::galleryFileName("", 0, "https://cdn.example/a"), "korvanta-1.jpg");
    // A separator or a leading dot would place the file somewhere else than the user chose.
    EXPECT_EQ(kx::galleryFileName("../a\\b", 0, "https://cdn.example/a.png"), "-a-b-1.png");
    // Nothing is left of an alias made of dots alone, so the same fallback name is used as for an
    // empty one.
    EXPECT_EQ(kx::galleryFileName("..", 1, "https://cdn.example/a.png"), "korvanta-2.png");
    EXPECT_EQ(kx::galleryFileName(QStringLiteral("a\nb"), 0, "https://cdn.example/a.png"), "a-b-1.png");
}

TEST(GalleryTransform, TurnsAndFlipsComeBackToTheIdentity) {
    kx::GalleryTransform t;
    for (int i = 0; i < 4; ++i)
        t = t.rotateRight();
    EXPECT_TRUE(t.isIdentity());
    // A left turn from 0 wraps to 3 quarter turns, not to -1, so equal orientations compare equal.
    EXPECT_EQ(t.rotateLeft(), (kx::GalleryTransform{3, false, false}));
    EXPECT_TRUE(t.toggleFlipH().toggleFlipH().isIdentity());
    // The turn and flip methods return a new value and leave t as it was, which is why this line
    // still starts from the identity.
    EXPECT_EQ(t.rotateRight().toggleFlipV(), (kx::GalleryTransform{1, false, true}));
    EXPECT_NE(qHash(kx::GalleryTransform{1, true, false}), qHash(kx::GalleryTransform{1, false, true}));
}

TEST(GallerySaveTexts, OnePerOutcome) {
    EXPECT_EQ(kx::gallerySaveText(kx::GallerySaveStatus::saved), "Đã lưu ảnh");
    EXPECT_EQ(kx::gallerySaveText(kx::GallerySaveStatus::cancelled), "Đã hủy lưu ảnh");
    EXPECT_EQ(kx::gallerySaveText(kx::GallerySaveStatus::failed), "Không lưu được ảnh. Vui lòng thử lại.");
    EXPECT_EQ(kx::gallerySaveText(kx::GallerySaveStatus::unsupported), "Thiết bị này chưa hỗ trợ lưu ảnh.");
    EXPECT_STREQ(kx::GalleryDownloadException(QStringLiteral("empty")).what(), "GalleryDownloadException(empty)");
}

}  // namespace

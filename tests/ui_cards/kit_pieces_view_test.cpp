// The small pieces on screen: skeletons, progress bar, badges, chips, headings and the
// logo.
#include "device_scope.h"
#include "input_events.h"
#include "reader_tree.h"
#include "snippet.h"
#include "theme/palette.h"
#include "ui/motion.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include <cmath>

namespace {

namespace palette = kx::palette;
using kxtest::Snippet;

// Restores the animation setting a test changed.
struct MotionScope {
    ~MotionScope() { kx::Motion::instance()->setAnimationsOff(false); }
};

QColor colorOf(QQuickItem* item) {
    return item->property("color").value<QColor>();
}

TEST(SkeletonView, AnimationsOffFromTheStartKeepTheFirstGreen) {
    MotionScope restore;
    kx::Motion::instance()->setAnimationsOff(true);
    Snippet view(QStringLiteral("KxSkeleton { objectName: 'block'; width: 120; height: 40; radius: 4 }"));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    kxtest::runFor(400);
    QQuickItem* block = view.find(QStringLiteral("block"));
    EXPECT_EQ(colorOf(block).rgb(), palette::surface);
    EXPECT_FALSE(block->property("pulsing").toBool());
}

TEST(SkeletonView, PulsesFreezesWhileAnimationsAreOffAndGoesOnFromThere) {
    MotionScope restore;
    Snippet view(QStringLiteral("KxSkeleton { objectName: 'block'; width: 120; height: 40; radius: 4 }"));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    QQuickItem* block = view.find(QStringLiteral("block"));
    ASSERT_TRUE(kxtest::runUntil([&] { return block->property("pulse").toReal() > 0.2; }));
    EXPECT_TRUE(block->property("pulsing").toBool());

    kx::Motion::instance()->setAnimationsOff(true);
    const QColor frozen = colorOf(block);
    const qreal at = block->property("pulse").toReal();
    kxtest::runFor(400);
    EXPECT_EQ(colorOf(block), frozen);
    EXPECT_EQ(block->property("pulse").toReal(), at);

    kx::Motion::instance()->setAnimationsOff(false);
    EXPECT_TRUE(kxtest::runUntil([&] { return colorOf(block) != frozen; }));
    // It went on from where it stood, not from the start.
    EXPECT_GT(std::abs(block->property("pulse").toReal() - at), 0.0);
    EXPECT_GT(block->property("pulse").toReal(), 0.05);
}

TEST(SkeletonView, PosterSkeletonIsAPosterAndACaptionLine) {
    Snippet view(QStringLiteral("KxPosterSkeleton { objectName: 'poster'; width: 112 }"));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    QQuickItem* poster = view.find(QStringLiteral("poster"));
    EXPECT_EQ(poster->height(), 188);  // 168 + 8 + 12
    const QList<QQuickItem*> blocks = view.all(QStringLiteral("kx-skeleton"));
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0]->size(), QSizeF(112, 168));
    EXPECT_EQ(blocks[0]->property("radius").toReal(), 12);
    EXPECT_NEAR(blocks[1]->width(), 89.6, 1e-9);
    EXPECT_EQ(blocks[1]->height(), 12);
    EXPECT_EQ(blocks[1]->y(), 176);
}

TEST(ProgressBarView, FillsToTheClampedFractionAndSpeaksPercent) {
    Snippet view(QStringLiteral("KxProgressBar { objectName: 'bar'; width: 200; height: 6; radius: 3;"
                                " fillColor: '#E9C04F'; trackColor: '#2A3A2F' }"));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    QQuickItem* bar = view.find(QStringLiteral("bar"));
    QQuickItem* fill = view.find(QStringLiteral("kx-progress-fill"));
    struct Case {
        qreal value;
        qreal width;
        const char* spoken;
    };
    const Case cases[] = {{1.7, 200, "100%"}, {-0.2, 0, "0%"}, {std::nan(""), 0, "0%"}, {0.005, 1, "1%"}, {0.416, 83.2, "42%"}};
    for (const Case& c : cases) {
        bar->setProperty("value", c.value);
        EXPECT_NEAR(fill->width(), c.width, 1e-9) << c.value;
        EXPECT_EQ(fill->height(), 6);
        EXPECT_EQ(kxtest::attached(bar, "Accessible.name").toString(), QString::fromLatin1(c.spoken)) << c.value;
    }
}

TEST(BadgeView, TonesBordersAndOneLineCutWithAnEllipsis) {
    Snippet view(QStringLiteral(
        "Column { spacing: 6\n"
        " KxBadge { objectName: 'free'; text: 'Miễn phí'; tone: KxBadgeTone.Free; size: KxBadgeSize.Pill }\n"
        " KxBadge { objectName: 'gold'; text: 'VIP'; tone: KxBadgeTone.Gold; size: KxBadgeSize.Poster }\n"
        " KxBadge { objectName: 'long'; width: 60; text: 'Tập 1024 – Hoàn thành trọn bộ'; size: KxBadgeSize.TagTv }\n"
        "}"));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    QQuickItem* free = view.find(QStringLiteral("free"));
    EXPECT_EQ(kxtest::attached(free, "border.width").toReal(), 1);
    EXPECT_EQ(kxtest::attached(free, "border.color").value<QColor>(), QColor(0x2E, 0x6B, 0x35));
    EXPECT_EQ(kxtest::attached(view.find(QStringLiteral("gold")), "border.width").toReal(), 0);
    EXPECT_EQ(free->property("radius").toReal(), 10);

    QQuickItem* longBadge = view.find(QStringLiteral("long"));
    QQuickItem* text = nullptr;
    for (QQuickItem* child : longBadge->childItems()) {
        if (child->objectName() == QLatin1String("kx-badge-text"))
            text = child;
    }
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->property("lineCount").toInt(), 1);
    EXPECT_TRUE(text->property("truncated").toBool());
    EXPECT_EQ(longBadge->height(), std::ceil(13 * 1.25) + 8);
    // A reader hears the badge once, not its text again inside it.
    EXPECT_EQ(kxtest::readableNames(QAccessible::queryAccessibleInterface(view.find(QStringLiteral("gold")))),
              QStringList{QStringLiteral("VIP")});
}

TEST(FilterChipView, BordersOnPhoneOnlyAndSizesByLayout) {
    Snippet view(QStringLiteral(
        "Row { spacing: 8\n"
        " KxFilterChip { objectName: 'phone-on'; label: 'Tất cả'; selected: true; layout: FormFactor.Phone }\n"
        " KxFilterChip { objectName: 'phone-off'; label: 'Hành động'; layout: FormFactor.Phone }\n"
        " KxFilterChip { objectName: 'tv-on'; label: 'Tất cả'; selected: true; layout: FormFactor.Tv }\n"
        " KxFilterChip { objectName: 'desktop-off'; label: 'Hành động'; layout: FormFactor.Desktop }\n"
        "}"));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    auto box = [&](const char* chip) { return view.within(QString::fromLatin1(chip), QStringLiteral("kx-filter-chip-box")); };
    EXPECT_EQ(kxtest::attached(box("phone-on"), "border.width").toReal(), 1);
    EXPECT_EQ(kxtest::attached(box("phone-off"), "border.width").toReal(), 1);
    EXPECT_EQ(kxtest::attached(box("tv-on"), "border.width").toReal(), 0);
    EXPECT_EQ(kxtest::attached(box("desktop-off"), "border.width").toReal(), 0);
    EXPECT_EQ(view.find(QStringLiteral("tv-on"))->height(), 44);
    EXPECT_EQ(view.find(QStringLiteral("desktop-off"))->height(), 34);
    EXPECT_EQ(box("tv-on")->property("color").value<QColor>(), palette::color(palette::cream));
    EXPECT_TRUE(kxtest::attached(view.find(QStringLiteral("phone-on")), "Accessible.checked").toBool());
    EXPECT_FALSE(kxtest::attached(view.find(QStringLiteral("phone-off")), "Accessible.checked").toBool());
    // As wide as the label plus the padding.
    QQuickItem* label = box("phone-off")->childItems().first();
    EXPECT_NEAR(box("phone-off")->width(), label->implicitWidth() + 28, 1e-9);
}

TEST(SectionHeaderView, TrailingWinsOverTheActionAndTheLineIsCutAtItsEnd) {
    Snippet view(QStringLiteral(
        "Column { width: 420; spacing: 10\n"
        " KxSectionHeader { objectName: 'both'; width: parent.width; title: 'Mới cập nhật'; layout: FormFactor.Desktop;"
        "   actionLabel: 'Xem tất cả'; trailing: Component { Rectangle { objectName: 'mine'; width: 30; height: 20 } } }\n"
        " KxSectionHeader { objectName: 'action'; width: parent.width; title: 'Mới cập nhật'; layout: FormFactor.Desktop;"
        "   actionLabel: 'Xem tất cả' }\n"
        " KxSectionHeader { objectName: 'long'; width: 260; title: 'Bảng xếp hạng'; suffix: 'tuần này, theo lượt xem';"
        "   layout: FormFactor.Phone }\n"
        "}"));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    auto inside = [&](const char* header, const char* name) {
        return view.within(QString::fromLatin1(header), QString::fromLatin1(name));
    };
    EXPECT_FALSE(inside("both", "kx-section-action")->isVisible());
    ASSERT_NE(inside("both", "mine"), nullptr);
    EXPECT_TRUE(inside("both", "mine")->isVisible());
    EXPECT_TRUE(inside("action", "kx-section-action")->isVisible());

    QQuickItem* title = inside("long", "kx-section-title");
    QQuickItem* suffix = inside("long", "kx-section-suffix");
    EXPECT_FALSE(title->property("truncated").toBool());
    EXPECT_TRUE(suffix->property("truncated").toBool());
    EXPECT_EQ(suffix->property("lineCount").toInt(), 1);
    // One line: the suffix stands after the title on the title's baseline.
    EXPECT_NEAR(suffix->x(), title->width(), 1e-9);
    EXPECT_NEAR(suffix->y() + suffix->baselineOffset(), title->y() + title->baselineOffset(), 0.5);
    EXPECT_LE(title->width() + suffix->width(), 260 + 1e-9);
    EXPECT_EQ(kxtest::attached(inside("long", "kx-section-heading"), "Accessible.role").toInt(), int(QAccessible::Heading));
}

// A page built while hidden (under a page on top of it) shows its headings whole once it
// is shown: the suffix does not stay cut to nothing.
TEST(SectionHeaderView, BuiltHiddenTheSuffixShowsOnceShown) {
    Snippet view(QStringLiteral(
        "Item { objectName: 'page'; width: 420; height: 60; visible: false\n"
        " KxSectionHeader { objectName: 'gallery'; width: parent.width; title: 'Thư viện ảnh'; suffix: '· 5 ảnh';"
        "   layout: FormFactor.Desktop; actionLabel: 'Xem tất cả' }\n"
        "}"));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    kxtest::runFor(50);
    view.find(QStringLiteral("page"))->setVisible(true);
    kxtest::runFor(50);
    QQuickItem* suffix = view.within(QStringLiteral("gallery"), QStringLiteral("kx-section-suffix"));
    EXPECT_TRUE(suffix->isVisible());
    EXPECT_GT(suffix->width(), 0);
    EXPECT_NEAR(suffix->width(), suffix->implicitWidth(), 1e-9);
}

TEST(SessionTitleView, GoldBarAndOneLine) {
    Snippet view(QStringLiteral("EpisodeSessionTitle { objectName: 'session'; width: 160; fontSize: 16;"
                                " label: 'Phần 2: Thiên hạ đệ nhất kiếm khách' }"));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    QQuickItem* bar = view.find(QStringLiteral("kx-session-bar"));
    EXPECT_EQ(bar->width(), 3);
    EXPECT_NEAR(bar->height(), 17.6, 1e-9);
    EXPECT_EQ(bar->property("color").value<QColor>(), palette::color(palette::gold));
    QQuickItem* label = view.find(QStringLiteral("kx-session-label"));
    EXPECT_EQ(label->x(), 11);
    EXPECT_TRUE(label->property("truncated").toBool());
    EXPECT_EQ(label->property("lineCount").toInt(), 1);
}

// The logo's gold K, where its stem stands, and its dark tile.
bool goldish(QRgb px) {
    return qRed(px) > 0xD0 && qGreen(px) > 0x98 && qBlue(px) < 0x70;
}
bool tileDark(QRgb px) {
    return qRed(px) < 0x40 && qGreen(px) < 0x40 && qBlue(px) < 0x40;
}
QRgb pixelAt(const QImage& shot, QQuickItem* item, qreal fx, qreal fy) {
    return shot.pixel(item->mapToScene(QPointF(fx * item->width(), fy * item->height())).toPoint());
}

TEST(LogoView, TheLogoPictureRoundedAndCrispAtTheSizeItShows) {
    Snippet view(QStringLiteral(
        "Column { spacing: 12\n"
        " KxLogoMark { objectName: 'mark'; size: 64; radius: 16; semanticsLabel: 'KORVANTA' }\n"
        " KxLogo { objectName: 'wide'; fontSize: 24 }\n"
        " KxLogo { objectName: 'narrow'; fontSize: 24; width: 120 }\n"
        " Item { width: 100; height: 100\n"
        "  KxLogoMark { objectName: 'scaled'; size: 40; radius: 8; scale: 2.5; transformOrigin: Item.TopLeft } }\n"
        " KxLogoMark { objectName: 'brand-panel'; size: 300; radius: 60 }\n"
        "}"),
        QSize(800, 700));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    QQuickItem* mark = view.find(QStringLiteral("mark"));
    QQuickItem* picture = view.within(QStringLiteral("mark"), QStringLiteral("kx-logo-image"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->property("loaded").toBool());
    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(view.find(QStringLiteral("kx-logo-fallback")), nullptr);
    EXPECT_EQ(kxtest::attached(mark, "Accessible.name").toString(), QStringLiteral("KORVANTA"));

    const QImage shot = view.shot();
    for (const char* name : {"mark", "scaled", "brand-panel"}) {
        SCOPED_TRACE(name);
        QQuickItem* logo = view.find(QString::fromLatin1(name));
        EXPECT_TRUE(goldish(pixelAt(shot, logo, 0.29, 0.5))) << Qt::hex << pixelAt(shot, logo, 0.29, 0.5);
        EXPECT_TRUE(tileDark(pixelAt(shot, logo, 0.9, 0.5))) << Qt::hex << pixelAt(shot, logo, 0.9, 0.5);
        // Rounded: the page shows at the very corner.
        EXPECT_EQ(pixelAt(shot, logo, 0.01, 0.01) & 0xFFFFFF, palette::background & 0xFFFFFF);
    }
    // Under a scale the picture is drawn at the pixels it covers, not stretched.
    QQuickItem* scaled = view.within(QStringLiteral("scaled"), QStringLiteral("kx-logo-image"));
    EXPECT_EQ(scaled->property("textureSize").toSize(), QSize(100, 100));

    QQuickItem* wide = view.find(QStringLiteral("wide"));
    QQuickItem* narrow = view.find(QStringLiteral("narrow"));
    EXPECT_EQ(wide->property("nameScale").toReal(), 1);
    EXPECT_LT(narrow->property("nameScale").toReal(), 1);
    EXPECT_GT(narrow->property("nameScale").toReal(), 0);
    EXPECT_EQ(narrow->property("markSize").toReal(), 36);
    EXPECT_EQ(kxtest::attached(narrow, "Accessible.name").toString(), QStringLiteral("KORVANTA"));
    // The scaled name ends where the logo does.
    QQuickItem* name = nullptr;
    for (QQuickItem* child : narrow->childItems()) {
        if (child->objectName() == QLatin1String("kx-logo-name"))
            name = child;
    }
    ASSERT_NE(name, nullptr);
    const QRectF drawn = name->mapRectToItem(narrow, QRectF(0, 0, name->width(), name->height()));
    EXPECT_NEAR(drawn.right(), 120, 0.5);
    view.grab(QStringLiteral("ui_cards_logo.png"));
}

TEST(LogoView, APictureThatCannotBeLoadedLeavesTheDrawnMark) {
    Snippet view(QStringLiteral(
        "KxLogoMark { objectName: 'mark'; size: 64; radius: 16; source: ':/no/such/logo.svg' }"));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    QQuickItem* fallback = view.find(QStringLiteral("kx-logo-fallback"));
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(fallback->isVisible());
    EXPECT_EQ(fallback->size(), QSizeF(64, 64));
    EXPECT_FALSE(view.find(QStringLiteral("kx-logo-image"))->isVisible());

    // The gold tail on the gradient, clipped to the corner radius.
    const QImage shot = view.shot();
    const QPointF corner = fallback->mapToScene(QPointF(1, 1));
    EXPECT_EQ(shot.pixel(corner.toPoint()) & 0xFFFFFF, palette::background & 0xFFFFFF);
    const QPointF inside = fallback->mapToScene(QPointF(10, 32));
    EXPECT_NE(shot.pixel(inside.toPoint()) & 0xFFFFFF, palette::background & 0xFFFFFF);
    view.grab(QStringLiteral("ui_cards_logo_fallback.png"));
}

}  // namespace

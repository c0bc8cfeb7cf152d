// The continue card's two forms on screen: sizes, progress and focus.
#include "input_events.h"
#include "snippet.h"
#include "theme/palette.h"

#include <gtest/gtest.h>

namespace {

using kxtest::Snippet;

const QString kCards = QStringLiteral(
    "Row { x: 30; y: 30; spacing: 40\n"
    " KxContinueCard { objectName: 'phone'; cardWidth: 300; title: 'Kiếm Lai'; subtitle: 'Tập 12 · còn 8 phút';"
    "   progress: 0.62 }\n"
    " KxContinueCard { objectName: 'tv'; tv: true; cardWidth: 300; title: 'Kiếm Lai'; subtitle: 'Tập 12';"
    "   progress: 0.3 }\n"
    "}");

TEST(ContinueCardView, SizesAndProgressByForm) {
    Snippet view(kCards, QSize(800, 360));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    QQuickItem* area = view.within(QStringLiteral("phone"), QStringLiteral("kx-continue-image-area"));
    EXPECT_NEAR(area->width(), 300, 1e-9);
    EXPECT_NEAR(area->height(), 169.0909, 1e-3);
    QQuickItem* tv = view.find(QStringLiteral("tv"));
    EXPECT_NEAR(tv->width(), 300, 1e-9);
    EXPECT_NEAR(tv->height(), 168.4615, 1e-3);

    QQuickItem* phoneFill = view.within(QStringLiteral("phone"), QStringLiteral("kx-progress-fill"));
    EXPECT_NEAR(phoneFill->width(), 300 * 0.62, 1e-9);
    EXPECT_EQ(phoneFill->height(), 4);
    // Along the bottom edge of the picture.
    EXPECT_NEAR(phoneFill->mapToItem(area, QPointF(0, 4)).y(), area->height(), 1e-9);

    // TV: the band with title and subtitle lies along the bottom, the bar over it.
    QQuickItem* band = view.within(QStringLiteral("tv"), QStringLiteral("kx-continue-band"));
    EXPECT_NEAR(band->mapToItem(tv, QPointF(0, band->height())).y(), tv->height(), 1e-9);
    QQuickItem* tvFill = view.within(QStringLiteral("tv"), QStringLiteral("kx-progress-fill"));
    EXPECT_NEAR(tvFill->width(), 90, 1e-9);
    EXPECT_EQ(kxtest::attached(view.find(QStringLiteral("phone")), "Accessible.name").toString(),
              QStringLiteral("Kiếm Lai, Tập 12 · còn 8 phút"));
    // No picture: the neutral fallback fills both.
    EXPECT_EQ(view.all(QStringLiteral("kx-image-fallback")).size(), 2);
}

TEST(ContinueCardView, PhoneFocusDrawsTheBorderTvFocusGrowsWithTheRing) {
    Snippet view(kCards, QSize(800, 360));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(view.window()));
    QQuickItem* phone = view.find(QStringLiteral("phone"));
    QQuickItem* tv = view.find(QStringLiteral("tv"));
    QQuickItem* border = view.within(QStringLiteral("phone"), QStringLiteral("kx-continue-focus-border"));
    EXPECT_FALSE(border->isVisible());

    phone->forceActiveFocus();
    kxtest::runFor(300);
    EXPECT_TRUE(border->isVisible());
    EXPECT_EQ(border->property("radius").toReal(), 12);
    EXPECT_EQ(phone->scale(), 1);
    QQuickItem* phoneRing = view.within(QStringLiteral("phone"), QStringLiteral("kx-focus-ring"));
    EXPECT_FALSE(phoneRing->isVisible());

    tv->forceActiveFocus();
    kxtest::runFor(300);
    EXPECT_FALSE(border->isVisible());
    EXPECT_NEAR(tv->scale(), 300.0 / 260.0, 1e-9);
    QQuickItem* tvRing = view.within(QStringLiteral("tv"), QStringLiteral("kx-focus-ring"));
    EXPECT_TRUE(tvRing->isVisible());
    EXPECT_EQ(tvRing->x(), -4);  // no gap: the ring's inner edge touches the card
    view.grab(QStringLiteral("ui_cards_continue_focused_tv.png"));
}

}  // namespace

// Poster cards, the grid and the row on screen.
#include "device_scope.h"
#include "input_events.h"
#include "snippet.h"

#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QtTest/QTest>

namespace {

using kxtest::Snippet;

// Items the view shows (recycled cells wait hidden in a pool).
int shown(Snippet& view, const QString& name) {
    int count = 0;
    for (QQuickItem* item : view.all(name))
        count += item->isVisible() ? 1 : 0;
    return count;
}

const char* const kLongTitle = "Đấu Phá Thương Khung: Hẹn Ước Ba Năm – Phần Đặc Biệt Kỷ Niệm";

TEST(PosterCardView, TitleLinesBadgesAndFallback) {
    Snippet view(QStringLiteral(
                     "Row { spacing: 24\n"
                     " KxPosterCard { objectName: 'mini'; size: KxPosterSize.Mini; title: '%1' }\n"
                     " KxPosterCard { objectName: 'phone'; size: KxPosterSize.Phone; title: '%1'; subtitle: '2024 · 24 tập';"
                     "   badge: 'Tập 12'; badge2: 'VIP'; cornerLabel: 'Vietsub' }\n"
                     " KxPosterCard { objectName: 'tv'; size: KxPosterSize.Tv; title: 'Kiếm Lai' }\n"
                     "}")
                     .arg(QString::fromUtf8(kLongTitle)),
                 QSize(700, 420));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();

    QQuickItem* miniTitle = view.within(QStringLiteral("mini"), QStringLiteral("kx-poster-title"));
    EXPECT_EQ(miniTitle->property("lineCount").toInt(), 1);
    EXPECT_TRUE(miniTitle->property("truncated").toBool());
    QQuickItem* phoneTitle = view.within(QStringLiteral("phone"), QStringLiteral("kx-poster-title"));
    EXPECT_EQ(phoneTitle->property("lineCount").toInt(), 2);
    EXPECT_TRUE(phoneTitle->property("truncated").toBool());
    EXPECT_NEAR(phoneTitle->height(), 2 * 13 * 1.3, 0.5);

    // Widths from the sizes; the image at the size's aspect.
    EXPECT_EQ(view.find(QStringLiteral("mini"))->width(), 96);
    EXPECT_EQ(view.find(QStringLiteral("tv"))->width(), 180);
    QQuickItem* block = view.within(QStringLiteral("phone"), QStringLiteral("kx-poster-image-block"));
    EXPECT_EQ(block->size(), QSizeF(112, 168));
    EXPECT_EQ(view.within(QStringLiteral("mini"), QStringLiteral("kx-poster-image-block"))->height(), 128);

    // All three badges at the size's inset, over the image fallback (no image address).
    QQuickItem* badge = view.within(QStringLiteral("phone"), QStringLiteral("kx-poster-badge"));
    QQuickItem* badge2 = view.within(QStringLiteral("phone"), QStringLiteral("kx-poster-badge2"));
    QQuickItem* corner = view.within(QStringLiteral("phone"), QStringLiteral("kx-poster-corner-label"));
    const QPointF b = badge->mapToItem(block, QPointF(0, 0));
    EXPECT_EQ(b, QPointF(8, 8));
    const QPointF b2 = badge2->mapToItem(block, QPointF(badge2->width(), 0));
    EXPECT_EQ(b2, QPointF(112 - 8, 8));
    const QPointF c = corner->mapToItem(block, QPointF(0, corner->height()));
    EXPECT_EQ(c, QPointF(8, 168 - 8));
    for (QQuickItem* item : {badge, badge2, corner})
        EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(view.within(QStringLiteral("phone"), QStringLiteral("kx-image-fallback"))->isVisible());
    EXPECT_FALSE(view.within(QStringLiteral("tv"), QStringLiteral("kx-poster-badge"))->isVisible());
    // The card's text fits the height the grid gives it.
    QQuickItem* phone = view.find(QStringLiteral("phone"));
    EXPECT_LE(phone->implicitHeight(), 168 + 62);
    EXPECT_EQ(kxtest::attached(phone, "Accessible.name").toString(), QString::fromUtf8(kLongTitle));
    // What the badges and the subtitle show is told after the title; a bare card tells nothing more.
    EXPECT_EQ(kxtest::attached(phone, "Accessible.description").toString(), "Tập 12, VIP, Vietsub, 2024 · 24 tập");
    EXPECT_EQ(kxtest::attached(view.find(QStringLiteral("tv")), "Accessible.description").toString(), "");
}

TEST(PosterCardView, FocusShowsTheRingAroundTheImageAndGrowsTheTvPoster) {
    Snippet view(QStringLiteral(
        "Row { x: 20; y: 20; spacing: 24\n"
        " KxPosterCard { objectName: 'tv'; size: KxPosterSize.Tv; title: 'Kiếm Lai'; onTap: tapped++; property int tapped: 0 }\n"
        "}"));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(view.window()));
    QQuickItem* card = view.find(QStringLiteral("tv"));
    QQuickItem* block = view.within(QStringLiteral("tv"), QStringLiteral("kx-poster-image-block"));
    card->forceActiveFocus();
    kxtest::runFor(300);
    EXPECT_NEAR(block->scale(), 1.04, 1e-9);
    EXPECT_EQ(card->scale(), 1);  // the card itself keeps its size
    QQuickItem* ring = view.within(QStringLiteral("tv"), QStringLiteral("kx-focus-ring"));
    QQuickItem* blockRing = nullptr;
    for (QQuickItem* item : view.all(QStringLiteral("kx-focus-ring"))) {
        if (item->parentItem() == block)
            blockRing = item;
    }
    ASSERT_NE(blockRing, nullptr);
    EXPECT_TRUE(blockRing->isVisible());
    EXPECT_EQ(blockRing->x(), -7);
    EXPECT_EQ(blockRing->property("radius").toReal(), 14 + 7);
    // The focusable's own ring stays off: the card draws it around the image.
    EXPECT_NE(ring, nullptr);
    kxtest::pressKey(&view.window(), Qt::Key_Return);
    EXPECT_EQ(card->property("tapped").toInt(), 1);
}

const QString kDesktopCards = QStringLiteral(
    "delegate: KxPosterCard { required property int index; objectName: 'card-' + index; size: KxPosterSize.Desktop;"
    " title: 'Phim số ' + index }");

TEST(MovieGridView, ColumnsCellsAndTextScale) {
    Snippet view(QStringLiteral("KxMovieGrid { objectName: 'grid'; width: 600; shrinkWrap: true; gap: 16;"
                                " rowSpacing: 20; extraHeight: 62; itemCount: 7; %1 }")
                     .arg(kDesktopCards),
                 QSize(640, 900));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    QQuickItem* grid = view.find(QStringLiteral("grid"));
    QQuickItem* first = view.find(QStringLiteral("card-0"));
    QQuickItem* fourth = view.find(QStringLiteral("card-3"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(fourth, nullptr);
    EXPECT_NEAR(first->width(), 189.333, 1e-3);
    EXPECT_NEAR(first->height(), 284 + 62, 1e-9);
    EXPECT_NEAR(view.find(QStringLiteral("card-1"))->mapToItem(grid, QPointF(0, 0)).x(), 189.333 + 16, 1e-3);
    EXPECT_NEAR(fourth->mapToItem(grid, QPointF(0, 0)).y(), 284 + 62 + 20, 1e-9);
    EXPECT_NEAR(grid->height(), 3 * (284 + 62) + 2 * 20, 1e-9);
    EXPECT_EQ(view.find(QStringLiteral("card-6"))->mapToItem(grid, QPointF(0, 0)).x(), 0);

    // A larger text size raises every row by the scaled text part only: 62 becomes 81.
    QObject* styles = qmlEngine(grid)->singletonInstance<QObject*>(qmlTypeId("Korvanta", 1, 0, "KxTextStyles"));
    ASSERT_NE(styles, nullptr);
    styles->setProperty("textScale", 1.3);
    kxtest::runFor(50);
    EXPECT_NEAR(view.find(QStringLiteral("card-0"))->height(), 284 + 81, 1e-9);
    EXPECT_NEAR(view.find(QStringLiteral("card-0"))->width(), 189.333, 1e-3);
}

TEST(MovieGridView, RecycledCellsShowTheirOwnCards) {
    Snippet view(QStringLiteral("KxMovieGrid { objectName: 'grid'; width: 600; height: 500; gap: 16;"
                                " extraHeight: 43; itemCount: 120; %1 }")
                     .arg(kDesktopCards),
                 QSize(640, 520));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    auto* grid = view.find(QStringLiteral("grid"))->property("view").value<QQuickItem*>();
    ASSERT_NE(grid, nullptr);
    const qreal rowHeight = 284 + 43 + 16;
    grid->setProperty("contentY", 20 * rowHeight);  // row 20: cards 60 to 62
    kxtest::runFor(50);
    for (int index : {60, 61, 62}) {
        QQuickItem* card = view.find(QStringLiteral("card-%1").arg(index));
        ASSERT_NE(card, nullptr) << index;
        EXPECT_EQ(card->property("title").toString(), QStringLiteral("Phim số %1").arg(index));
        EXPECT_NEAR(card->mapToItem(grid, QPointF(0, 0)).y(), 0, 1e-6) << index;
    }
}

// Scrolling the whole grid builds cards for its first screens only; the cards that come
// back from the pool show the entry of their new cell, at its place.
TEST(MovieGridView, ScrollingRecyclesTheCards) {
    Snippet view(QStringLiteral("KxMovieGrid { id: g; objectName: 'grid'; width: 600; height: 500; gap: 16;"
                                " extraHeight: 43; itemCount: 120; property int built: 0;"
                                " delegate: KxPosterCard { required property int index; objectName: 'card-' + index;"
                                " size: KxPosterSize.Desktop; title: 'Phim số ' + index;"
                                " Component.onCompleted: g.built++ } }"),
                 QSize(640, 520));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    QQuickItem* root = view.find(QStringLiteral("grid"));
    auto* grid = root->property("view").value<QQuickItem*>();
    ASSERT_NE(grid, nullptr);
    const qreal rowHeight = 284 + 43 + 16;
    const qreal end = grid->property("contentHeight").toReal() - grid->height();
    for (qreal y = 0; y <= end; y += rowHeight / 3) {
        grid->setProperty("contentY", y);
        kxtest::runFor(5);
    }
    EXPECT_LE(root->property("built").toInt(), 30);  // 120 without recycling

    grid->setProperty("contentY", 10 * rowHeight);  // row 10: cards 30 to 32
    kxtest::runFor(50);
    for (int index = 30; index < 36; ++index) {
        const QList<QQuickItem*> cards = view.all(QStringLiteral("card-%1").arg(index));
        ASSERT_EQ(cards.size(), 1) << index;
        EXPECT_TRUE(cards[0]->isVisible()) << index;
        EXPECT_EQ(cards[0]->property("title").toString(), QStringLiteral("Phim số %1").arg(index));
        EXPECT_NEAR(cards[0]->mapToItem(grid, QPointF(0, 0)).y(), (index / 3 - 10) * rowHeight, 1e-6) << index;
    }
}

// The cards in the grid's cells (a pooled card waits outside the item tree), by name.
QStringList cardsInCells(QQuickItem* root) {
    QStringList names;
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        if (item->objectName().startsWith(QLatin1String("card-")))
            names.append(item->objectName());
        pending += item->childItems();
    }
    names.sort();
    return names;
}

// A scroll step builds every cell it brings in, the row beyond each edge included, in the
// step itself: none comes later (after the step's frame, drawing a second frame).
TEST(MovieGridView, AScrollStepBuildsItsCellsAtOnceARowBeyondEachEdge) {
    Snippet view(QStringLiteral("KxMovieGrid { objectName: 'grid'; width: 600; height: 500; gap: 16;"
                                " extraHeight: 43; itemCount: 120; %1 }")
                     .arg(kDesktopCards),
                 QSize(640, 520));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    QQuickItem* root = view.find(QStringLiteral("grid"));
    auto* grid = root->property("view").value<QQuickItem*>();
    ASSERT_NE(grid, nullptr);
    const qreal rowHeight = 284 + 43 + 16;
    kxtest::runFor(50);
    for (qreal y = rowHeight / 4; y <= 8 * rowHeight; y += rowHeight / 4) {
        grid->setProperty("contentY", y);
        QCoreApplication::sendPostedEvents();
        const QStringList built = cardsInCells(root);
        kxtest::runFor(60);
        ASSERT_EQ(cardsInCells(root), built) << "at " << y;
    }
    // At row 8 (cards 24 to 26 at the top), rows 7 to 10 hold cards: the row above the
    // view, the two it shows, and the row below, for the arrow keys to reach.
    const QStringList built = cardsInCells(root);
    for (int index : {21, 23, 24, 29, 30, 32})
        EXPECT_TRUE(built.contains(QStringLiteral("card-%1").arg(index))) << index;
}

TEST(MovieGridView, LoadingShowsItsPlaceholdersWhateverTheItemCount) {
    Snippet view(QStringLiteral("KxMovieGrid { objectName: 'grid'; width: 700; shrinkWrap: true; loading: true;"
                                " skeletonCount: 12; itemCount: 40; extraHeight: 43; %1 }")
                     .arg(kDesktopCards),
                 QSize(720, 1400));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    EXPECT_EQ(shown(view, QStringLiteral("kx-poster-skeleton")), 12);
    EXPECT_EQ(view.find(QStringLiteral("card-0")), nullptr);
    view.find(QStringLiteral("grid"))->setProperty("skeletonCount", 5);
    kxtest::runFor(50);
    EXPECT_EQ(shown(view, QStringLiteral("kx-poster-skeleton")), 5);
}

struct RowView {
    explicit RowView(int items, const QString& layout = QStringLiteral("FormFactor.Desktop"))
        : view(QStringLiteral("KxMovieRow { objectName: 'row'; y: 20; width: 1000; title: 'Mới cập nhật';"
                              " layout: %1; itemCount: %2; %3 }")
                   .arg(layout)
                   .arg(items)
                   .arg(kDesktopCards),
               QSize(1000, 420)) {}

    QQuickItem* row() { return view.find(QStringLiteral("row")); }
    QQuickItem* list() { return view.find(QStringLiteral("kx-row-view")); }
    QQuickItem* left() { return view.find(QStringLiteral("row-arrow-left")); }
    QQuickItem* right() { return view.find(QStringLiteral("row-arrow-right")); }
    qreal contentX() { return list()->property("contentX").toReal(); }
    void hover() {
        QTest::mouseMove(&view.window(), kxtest::centreOf(view.find(QStringLiteral("kx-row-scroller"))));
        kxtest::runFor(50);
    }
    // As a mouse does: moves onto the item, then clicks.
    void click(QQuickItem* item) {
        QTest::mouseMove(&view.window(), kxtest::centreOf(item));
        kxtest::runFor(100);
        QTest::mousePress(&view.window(), Qt::LeftButton, Qt::NoModifier, kxtest::centreOf(item));
        QTest::mouseRelease(&view.window(), Qt::LeftButton, Qt::NoModifier, kxtest::centreOf(item));
    }
    void leave() {
        QTest::mouseMove(&view.window(), QPoint(500, 5));
        kxtest::runFor(50);
    }

    Snippet view;
};

TEST(MovieRowView, ArrowsShowOnlyWhileHoveredAndWhereTheRowCanScroll) {
    RowView row(12);  // 12 × 150 + 11 × 16 = 1976 wide in a 1000 view
    ASSERT_TRUE(row.view.ok()) << row.view.errors().toStdString();
    EXPECT_NEAR(row.list()->property("contentWidth").toReal(), 1976, 1e-9);
    EXPECT_FALSE(row.left()->isVisible());
    EXPECT_FALSE(row.right()->isVisible());  // no hover, no arrows

    row.hover();
    EXPECT_FALSE(row.left()->isVisible());
    EXPECT_TRUE(row.right()->isVisible());
    EXPECT_EQ(row.right()->x(), 1000 - 4 - 40);
    EXPECT_EQ(kxtest::attached(row.right(), "Accessible.name").toString(), QStringLiteral("Cuộn sang phải"));

    // One step is 80 % of the view; less than that remains, so the next lands at the end.
    // The arrow stays put under the resting mouse while the row moves (it takes the
    // hover away from nothing).
    row.click(row.right());
    bool steady = true;
    ASSERT_TRUE(kxtest::runUntil([&] {
        steady = steady && row.right()->isVisible();
        return row.contentX() == 800;
    })) << row.contentX();
    EXPECT_TRUE(steady);
    EXPECT_TRUE(row.left()->isVisible());
    EXPECT_TRUE(row.right()->isVisible());
    row.click(row.right());
    ASSERT_TRUE(kxtest::runUntil([&] { return row.contentX() == 976; })) << row.contentX();
    kxtest::runFor(300);
    EXPECT_EQ(row.contentX(), 976);  // exactly the end, never beyond
    EXPECT_TRUE(row.left()->isVisible());
    EXPECT_FALSE(row.right()->isVisible());
    EXPECT_EQ(row.left()->x(), 4);

    row.click(row.left());
    ASSERT_TRUE(kxtest::runUntil([&] { return row.contentX() == 176; }));
    row.leave();
    EXPECT_FALSE(row.left()->isVisible());
    EXPECT_FALSE(row.right()->isVisible());
}

TEST(MovieRowView, TheScrollBarIsSixThickInItsOwnBandUnderTheTitles) {
    RowView row(12);
    ASSERT_TRUE(row.view.ok()) << row.view.errors().toStdString();
    row.hover();
    QQuickItem* bar = row.view.find(QStringLiteral("kx-row-scrollbar"));
    QQuickItem* thumb = row.view.find(QStringLiteral("kx-row-scrollbar-thumb"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(thumb, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->height(), 6);
    EXPECT_EQ(thumb->height(), 6);  // the whole bar: no padding eats into it
    EXPECT_NEAR(thumb->width(), 1000.0 * 1000 / 1976, 1);

    // Below the cards, titles and all, with 4 between them; the row is as tall as both.
    const qreal cardsBottom = row.list()->mapToScene(QPointF(0, row.list()->height())).y();
    const qreal barTop = bar->mapToScene(QPointF(0, 0)).y();
    EXPECT_EQ(barTop, cardsBottom + 4);
    QQuickItem* card = row.view.find(QStringLiteral("card-0"));
    EXPECT_LE(card->mapToScene(QPointF(0, card->height())).y(), cardsBottom);
    QQuickItem* scroller = row.view.find(QStringLiteral("kx-row-scroller"));
    EXPECT_EQ(scroller->mapToScene(QPointF(0, scroller->height())).y(), barTop + 6);

    // Drawn in the resting thumb colour while the mouse is over the row, not the bar.
    const QImage shot = row.view.shot();
    const QPoint middle = kxtest::centreOf(thumb);
    EXPECT_EQ(shot.pixel(middle) & 0xFFFFFF, 0x2A3A2Fu);
    EXPECT_EQ(shot.pixel(middle.x(), int(barTop) - 2) & 0xFFFFFF, 0x0A0F0Cu);
    row.view.grab(QStringLiteral("ui_cards_row_scrollbar.png"));

    // Phone and TV rows have no bar and keep no room for one.
    for (const char* layout : {"FormFactor.Phone", "FormFactor.Tv"}) {
        RowView other(12, QString::fromLatin1(layout));
        ASSERT_TRUE(other.view.ok());
        other.hover();
        EXPECT_FALSE(other.view.find(QStringLiteral("kx-row-scrollbar"))->isVisible()) << layout;
        QQuickItem* box = other.view.find(QStringLiteral("kx-row-scroller"));
        EXPECT_EQ(box->height(), other.list()->height()) << layout;
    }
}

TEST(MovieRowView, NoArrowsWhenTheCardsFitOrOffDesktop) {
    RowView narrow(3);
    ASSERT_TRUE(narrow.view.ok()) << narrow.view.errors().toStdString();
    narrow.hover();
    EXPECT_FALSE(narrow.left()->isVisible());
    EXPECT_FALSE(narrow.right()->isVisible());

    RowView phone(12, QStringLiteral("FormFactor.Phone"));
    ASSERT_TRUE(phone.view.ok()) << phone.view.errors().toStdString();
    phone.hover();
    EXPECT_FALSE(phone.right()->isVisible());
    // Phone spacing: heading inset 16, cards 12 apart, 16 side padding.
    EXPECT_EQ(phone.list()->property("leftMargin").toReal(), 16);
    EXPECT_EQ(phone.list()->property("spacing").toReal(), 12);
}

TEST(MovieRowView, ArrowKeysWalkTheCardsKeepTheFocusedOneInViewAndCrossRows) {
    kxtest::DeviceScope tv(kx::DeviceKind::tv);
    const QString card = QStringLiteral(
        "delegate: KxPosterCard { required property int index; objectName: '%1-' + index; size: KxPosterSize.Tv;"
        " title: 'Phim ' + index }");
    Snippet view(QStringLiteral("Column { width: 1000\n"
                                " KxMovieRow { objectName: 'a'; width: 1000; title: 'Đề cử'; layout: FormFactor.Tv;"
                                "   itemCount: 12; %1 }\n"
                                " KxMovieRow { objectName: 'b'; width: 1000; title: 'Mới'; layout: FormFactor.Tv;"
                                "   itemCount: 12; %2 }\n"
                                "}")
                     .arg(card.arg(QStringLiteral("a")), card.arg(QStringLiteral("b"))),
                 QSize(1000, 760));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    ASSERT_TRUE(kxtest::activate(view.window()));
    view.find(QStringLiteral("a-0"))->forceActiveFocus();
    for (int i = 0; i < 6; ++i) {
        kxtest::pressKey(&view.window(), Qt::Key_Right);
        kxtest::runFor(30);
    }
    QQuickItem* focused = view.window().activeFocusItem();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), QStringLiteral("a-6"));
    // 180-wide cards 22 apart: the seventh lies beyond 1000 unless the row scrolled.
    QQuickItem* rowView = view.within(QStringLiteral("a"), QStringLiteral("kx-row-view"));
    EXPECT_GT(rowView->property("contentX").toReal(), 0);
    const QRectF seen = focused->mapRectToItem(rowView, QRectF(0, 0, focused->width(), focused->height()));
    EXPECT_GE(seen.left(), 0);
    EXPECT_LE(seen.right(), rowView->width() + 1e-6);

    kxtest::pressKey(&view.window(), Qt::Key_Down);
    kxtest::runFor(30);
    ASSERT_NE(view.window().activeFocusItem(), nullptr);
    EXPECT_TRUE(view.window().activeFocusItem()->objectName().startsWith(QStringLiteral("b-")))
        << view.window().activeFocusItem()->objectName().toStdString();
}

TEST(MovieRowView, LoadingShowsFourPlaceholdersAndTheActionNeedsAHandler) {
    Snippet view(QStringLiteral(
                     "Column { width: 1000\n"
                     " KxMovieRow { objectName: 'loading'; width: 1000; title: 'Đề cử'; layout: FormFactor.Tv; loading: true;"
                     "   skeletonWidth: 180; itemCount: 30; actionLabel: 'Xem tất cả' }\n"
                     " KxMovieRow { objectName: 'acting'; width: 1000; title: 'Đề cử'; layout: FormFactor.Tv; itemCount: 0;"
                     "   actionLabel: 'Xem tất cả'; onAction: acted++; property int acted: 0 }\n"
                     "}"),
                 QSize(1000, 600));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    const QList<QQuickItem*> placeholders = view.all(QStringLiteral("kx-poster-skeleton"));
    ASSERT_EQ(placeholders.size(), 4);
    for (QQuickItem* p : placeholders)
        EXPECT_EQ(p->width(), 180);
    // TV: 22 between cards, 8 side padding.
    EXPECT_NEAR(placeholders[1]->mapToScene(QPointF(0, 0)).x() - placeholders[0]->mapToScene(QPointF(0, 0)).x(), 202, 1e-9);
    EXPECT_NEAR(placeholders[0]->mapToScene(QPointF(0, 0)).x(), 8, 1e-9);

    EXPECT_FALSE(view.within(QStringLiteral("loading"), QStringLiteral("kx-section-action"))->isVisible());
    QQuickItem* action = view.within(QStringLiteral("acting"), QStringLiteral("kx-section-action"));
    ASSERT_TRUE(action->isVisible());
    kxtest::clickItem(&view.window(), action);
    EXPECT_EQ(view.find(QStringLiteral("acting"))->property("acted").toInt(), 1);
}

}  // namespace

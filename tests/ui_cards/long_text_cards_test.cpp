// Every card and row that shows a text from the service, given a 100 KB text in each of
// its fields: it keeps a bounded height, nothing it draws leaves its sides, and it lays
// out quickly.
#include "device_scope.h"
#include "snippet.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QQuickItem>

namespace {

struct LongTextCase {
    const char* name;
    const char* qml;      // the card, given `longText` in its fields
    double maxHeight;     // what the card may grow to
};

// `longText` is bound in the host below: about 100 KB of words.
const LongTextCase kCases[] = {
    {"shop item card",
     "ShopItemCard { width: 240; desktop: true; card: ({ id: 'a', title: longText, description: "
     "longText, price: '1.000', realm: longText, label: 'Mua', action: 'buy', enoughStone: true, "
     "enoughTuvi: true, image: '', busy: false }) }",
     520},
    {"shop item card, phone",
     "ShopItemCard { width: 160; card: ({ id: 'a', title: longText, description: longText, price: "
     "'1.000', realm: longText, label: 'Mua', action: 'buy', image: '', busy: false }) }",
     520},
    {"poster card",
     "KxPosterCard { width: 160; title: longText; subtitle: longText; badge: longText; badge2: "
     "longText; cornerLabel: longText }",
     400},
    {"continue card",
     "KxContinueCard { width: 280; title: longText; subtitle: longText }",
     300},
    {"story card",
     "StoryCard { width: 360; row: ({ title: longText, author: longText, count: '12 chương', favorite: "
     "true, hasAudio: true }) }",
     220},
    {"story mark card",
     "StoryMarkCard { width: 360; row: ({ title: longText, line: longText, count: '12 chương', "
     "lineGold: false, hasAudio: true }) }",
     220},
    {"story chapter tile",
     "StoryChapterTile { width: 300; entry: ({ label: longText }) }",
     120},
    {"home story card",
     "HomeStoryCard { width: 300; story: ({ title: longText, author: longText, chapters: '12 chương', "
     "audio: true }) }",
     400},
    {"schedule show card",
     "ShowCard { width: 260; row: ({ airTime: '20:00', cardStatus: 'Sắp chiếu', title: longText, meta: "
     "longText }) }",
     260},
    {"schedule show row",
     "ShowRow { width: 360; row: ({ airTime: '20:00', title: longText, meta: longText, rowStatus: 'Sắp "
     "chiếu' }) }",
     160},
    {"schedule reminder tile",
     "ScheduleReminderTile { width: 300; text: longText }",
     200},
    {"ranking top card",
     "RankingTopCard { width: 260; row: ({ rankText: '1', badge: longText, title: longText, meta: "
     "longText }) }",
     260},
    {"ranking movie row",
     "RankingMovieRow { width: 420; row: ({ rankText: '4', badge: longText, title: longText, meta: "
     "longText }) }",
     120},
    {"ranking user row",
     "LeaderboardUserRow { width: 420; row: ({ rankText: '4', initials: 'AB', name: longText, realm: "
     "longText, points: longText }) }",
     160},
    {"payment order card",
     "PaymentOrderCard { width: 360; card: ({ plan: longText, amount: '99.000 đ', status: 'Thành "
     "công', stones: '+300 linh thạch', dateCaption: 'Ngày thanh toán', date: '24/12/2026', until: "
     "'24/01/2027', source: longText, orderId: longText, success: true }) }",
     320},
    {"comment",
     "CommentTile { width: 420; comments: null; row: ({ id: 'c', name: longText, authorName: longText, "
     "initials: 'AB', realm: longText, pet: longText, time: '2 giờ trước', content: longText, "
     "likeShown: true, likeLabel: '3', likeSpoken: 'Thích bình luận' }) }",
     600},
    {"free HD poster card",
     "FreeHdPosterCard { width: 170; height: 170 * 1.5 + 66.4; index: 0; card: ({ name: longText, "
     "meta: longText, tag: longText, done: true, hasApp4k: true, thumb: '', slug: 's' }) }",
     420},
    {"phone episode row",
     "MovieDetailPhoneEntry { width: 360; entry: ({ title: longText, meta: longText, isHeader: false "
     "}) }",
     200},
    {"desktop episode row",
     "MovieDetailDesktopRow { width: 900; entry: ({ title: longText, duration: longText, watched: "
     "longText, sources: [longText, longText], isHeader: false }) }",
     160},
    {"notification tile",
     "NotificationTile { width: 360; notificationId: 'n'; title: longText; timeText: longText; unread: "
     "true; vip: false; iconSvg: ''; spokenLabel: 'Thông báo' }",
     200},
};

// Every visible item under `item` that draws text.
QList<QQuickItem*> visibleTexts(QQuickItem* item) {
    QList<QQuickItem*> found;
    if (!item->isVisible())
        return found;
    if (item->inherits("QQuickText"))
        found << item;
    for (QQuickItem* child : item->childItems())
        found += visibleTexts(child);
    return found;
}

TEST(LongServiceTexts, EveryCardStaysWithinItsBounds) {
    kxtest::DeviceScope desktop(kx::DeviceKind::desktop, false);
    for (const LongTextCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString qml =
            QStringLiteral("Item {\n"
                           "    readonly property string longText: 'lorem ipsum dolor sit amet '.repeat(3800)\n"
                           "    %1\n"
                           "}")
                .arg(QString::fromUtf8(c.qml));
        QElapsedTimer clock;
        clock.start();
        kxtest::Snippet snippet(qml, QSize(1000, 800));
        ASSERT_TRUE(snippet.ok()) << snippet.errors().toStdString();
        QQuickItem* card = snippet.content()->childItems().value(0);
        ASSERT_NE(card, nullptr);
        const qint64 layoutMs = clock.elapsed();

        const double height = card->height() > 0 ? card->height() : card->implicitHeight();
        EXPECT_GT(height, 0);
        EXPECT_LE(height, c.maxHeight);
        const QRectF bounds = card->mapRectToScene(QRectF(0, 0, card->width(), height));
        for (QQuickItem* text : visibleTexts(card)) {
            const QRectF drawn = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
            EXPECT_LE(drawn.right(), bounds.right() + 1) << text->property("text").toString().left(40).toStdString();
            EXPECT_LE(drawn.bottom(), bounds.bottom() + 1) << text->property("text").toString().left(40).toStdString();
        }
        // A whole 100 KB text laid out takes seconds on a slow machine; a cut one does not.
        EXPECT_LT(layoutMs, 4000);
        snippet.grab(QStringLiteral("long_text_%1.png").arg(QString::fromUtf8(c.name).replace(' ', '_').remove(',')));
    }
}

}  // namespace

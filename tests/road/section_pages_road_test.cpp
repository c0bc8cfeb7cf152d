// Pages opened from a list in the whole app, the way a person reaches them: the page's
// argument comes from the route as the page is built, so the page must load that title
// and not an empty one (the free HD title and its watch page, a story's page).
#include "road_fixture.h"

namespace {

using kxtest::runUntil;
using kxtest::visibleInWindow;

class SectionPagesRoad : public roadtest::RoadTest {
protected:
    QObject* screenState(const QString& screenName, const char* stateName) {
        QQuickItem* screen = visibleInWindow(*window, screenName);
        return screen ? screen->property(stateName).value<QObject*>() : nullptr;
    }
    QQuickItem* objectStartingWith(const QString& prefix) {
        return waitForObject([&](QQuickItem* item) { return item->objectName().startsWith(prefix); });
    }
};

TEST_F(SectionPagesRoad, AFreeHdTitleFromTheListShowsItsNameEpisodesAndWatchPage) {
    startStack();
    ASSERT_FALSE(HasFatalFailure());
    startApp(QSize(1280, 800));
    ASSERT_FALSE(HasFatalFailure());

    QQuickItem* section = waitForNamed(QStringLiteral("Velmira HD"), true);
    ASSERT_NE(section, nullptr);
    click(section);
    const QString slug = QStringLiteral("kiem-anh-suong-mai-ban-mien-phi");
    QQuickItem* card = waitForObject([&](QQuickItem* item) { return item->objectName() == "freehd-card-" + slug; });
    ASSERT_NE(card, nullptr) << route().toStdString();
    click(card);
    ASSERT_TRUE(runUntil([&] { return route() == "/hoat-hinh/" + slug; })) << route().toStdString();

    QQuickItem* name = waitForObject([](QQuickItem* item) { return item->objectName() == "freehd-detail-name"; });
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(runUntil([&] { return name->property("text").toString() == QStringLiteral("Kiếm Ảnh Sương Mai"); }))
        << name->property("text").toString().toStdString();
    QObject* detail = screenState(QStringLiteral("freehd-detail-screen"), "detailState");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->property("slug").toString(), slug);
    shot(QStringLiteral("road-freehd-detail.png"));

    QQuickItem* play = waitForObject([](QQuickItem* item) { return item->objectName() == "freehd-play-latest"; });
    ASSERT_NE(play, nullptr);
    click(play);
    ASSERT_TRUE(runUntil([&] { return route().startsWith("/hoat-hinh/" + slug + "/xem"); })) << route().toStdString();
    QObject* watch = nullptr;
    ASSERT_TRUE(runUntil([&] {
        watch = screenState(QStringLiteral("freehd-watch-screen"), "watchState");
        return watch && watch->property("bodyView").toString() != QStringLiteral("skeleton") &&
               !watch->property("headerName").toString().isEmpty();
    }));
    EXPECT_EQ(watch->property("slug").toString(), slug);
    EXPECT_EQ(watch->property("headerName").toString(), QStringLiteral("Kiếm Ảnh Sương Mai"));
    EXPECT_TRUE(watch->property("hasEpisodes").toBool());
    shot(QStringLiteral("road-freehd-watch.png"));
}

TEST_F(SectionPagesRoad, AStoryFromTheListShowsItsOwnPage) {
    startStack();
    ASSERT_FALSE(HasFatalFailure());
    startApp(QSize(1280, 800));
    ASSERT_FALSE(HasFatalFailure());

    QQuickItem* section = waitForNamed(QStringLiteral("Đọc truyện"), true);
    ASSERT_NE(section, nullptr);
    click(section);
    QQuickItem* card = objectStartingWith(QStringLiteral("story-card-"));
    ASSERT_NE(card, nullptr) << route().toStdString();
    const QString slug = card->objectName().mid(QStringLiteral("story-card-").size());
    click(card);
    ASSERT_TRUE(runUntil([&] { return route() == "/truyen/" + slug; })) << route().toStdString();
    QObject* detail = nullptr;
    ASSERT_TRUE(runUntil([&] {
        detail = screenState(QStringLiteral("story-detail-screen"), "detailState");
        return detail && !detail->property("title").toString().isEmpty();
    }));
    EXPECT_EQ(detail->property("slug").toString(), slug);
    // The page opens at its top, on the story's title, once everything has arrived.
    QQuickItem* list = waitForObject([](QQuickItem* item) { return item->objectName() == "story-detail-list"; });
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(runUntil([&] { return detail->property("chaptersView").toString() == QStringLiteral("list"); }));
    kxtest::waitForLayout(window.get());
    kxtest::runFor(300);
    EXPECT_TRUE(list->property("atYBeginning").toBool()) << list->property("contentY").toDouble();
    shot(QStringLiteral("road-story-detail.png"));
}

}  // namespace

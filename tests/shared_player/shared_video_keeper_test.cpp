// The shared player's one picture passing between frames: it must never leave the window,
// since libmpv frees its renderer when it does and the video stays black after.
#include "../player_blocks/status_engine_fake.h"
#include "services/player/shared_video_keeper.h"
#include "services/player/video_host_item.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QQuickWindow>

namespace {

// A picture that counts the times it left a window.
class CountingVideo : public QQuickItem {
public:
    // Counts each move that leaves the picture without a window; the fixture's final expectation
    // is zero.
    int leftWindow = 0;

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override {
        // Qt sends ItemSceneChange only when the item's window changes, with a null window on
        // leaving. A new parent in the same window sends nothing, so a direct handover between
        // hosts is not counted.
        if (change == ItemSceneChange && !data.window)
            ++leftWindow;
        QQuickItem::itemChange(change, data);
    }
};

class CountingVideoEngine : public kxtest::StatusEngineFake {
public:
    QQuickItem* buildVideo() override {
        video = new CountingVideo();
        return video;
    }
    // Turns null by itself when the picture is deleted, which lets the test tell a freed picture
    // from one merely moved.
    QPointer<CountingVideo> video;
};

class SharedVideoKeeperTest : public ::testing::Test {
protected:
    // Declared first so that it is destroyed last, after the keeper and the engine; it also owns
    // the parking item through its content item.
    QQuickWindow window;
    QQuickItem* parking = new QQuickItem(window.contentItem());
    CountingVideoEngine engine;
    kx::SharedVideoKeeper keeper;

    void SetUp() override { keeper.setParking(parking); }

    QPointer<kx::VideoHostItem> host(QQuickItem* parent, const QString& name) {
        auto* item = new kx::VideoHostItem(parent);
        item->setObjectName(name);
        item->setSize({320, 180});
        return item;
    }
    QString holderName() const { return keeper.holder() ? keeper.holder()->objectName() : QStringLiteral("-"); }
};

TEST_F(SharedVideoKeeperTest, AHostThatGoesHandsThePictureBackWithoutItLeavingTheWindow) {
    // A page holding the inline frame, and the mini window over another page.
    auto* page = new QQuickItem(window.contentItem());
    QPointer<kx::VideoHostItem> inlineHost = host(page, QStringLiteral("inline"));
    QPointer<kx::VideoHostItem> mini = host(window.contentItem(), QStringLiteral("mini"));
    QPointer<kx::VideoHostItem> fullScreen = host(window.contentItem(), QStringLiteral("full"));

    keeper.place(&engine, inlineHost);
    ASSERT_TRUE(engine.video);
    EXPECT_EQ(engine.video->parentItem(), inlineHost.data());
    EXPECT_EQ(engine.video->size(), QSizeF(320, 180));

    {
        SCOPED_TRACE("the full-screen player is destroyed: back to the inline frame");
        keeper.place(&engine, fullScreen);
        EXPECT_EQ(holderName(), "full");
        // The inline host had the picture before the full-screen one, so the keeper must return to
        // it and not to the parking place.
        delete fullScreen.data();
        EXPECT_EQ(holderName(), "inline");
    }
    {
        SCOPED_TRACE("a host out of the window asks: refused");
        auto detached = std::make_unique<kx::VideoHostItem>();
        keeper.place(&engine, detached.get());
        EXPECT_EQ(holderName(), "inline");
    }
    {
        SCOPED_TRACE("the mini window takes it; the old page goes, built again off-window on its way");
        keeper.place(&engine, mini);
        // The page takes its inline host out of the window, and the host built next under it has
        // no window either. Neither may claim the picture, and deleting both must leave it with
        // the mini window.
        page->setParentItem(nullptr);
        keeper.place(&engine, host(page, QStringLiteral("inline-again")));
        delete page;
        EXPECT_EQ(holderName(), "mini");
        EXPECT_EQ(engine.video->parentItem(), mini.data());
    }
    {
        SCOPED_TRACE("the last host leaves the window: the parking place");
        // The host is still alive here: losing the window alone must make it give up the picture,
        // before any deletion.
        mini->setParentItem(nullptr);
        EXPECT_EQ(holderName(), "-");
        EXPECT_EQ(engine.video->parentItem(), parking);
        delete mini.data();
    }
    // Read before drop(), since the picture and its counter are gone afterwards.
    EXPECT_EQ(engine.video->leftWindow, 0);

    keeper.drop();
    EXPECT_FALSE(engine.video) << "the picture is freed with the player";
}

}  // namespace

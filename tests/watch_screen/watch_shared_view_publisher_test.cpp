// The shared copy's view reaches the frames after the frame, only the newest one of a
// frame, and is taken back only while it is still the one this screen published.
#include "services/player/shared_player_providers.h"
#include "features/player/watch_shared_view_publisher.h"
#include "platform/provider/provider_container.h"
#include "test_support.h"
#include "ui/frame_scheduler.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

class WatchSharedViewPublisherTest : public ::testing::Test {
protected:
    kx::SharedPlaybackView view(const char* title) {
        kx::SharedPlaybackView v;
        v.title = QString::fromUtf8(title);
        return v;
    }
    // The dash stands for an empty notifier, so one string comparison covers both "nothing
    // published" and "this view published". No test may use "-" as a title.
    QString shownTitle() const {
        return notifier->value() ? notifier->value()->title : QStringLiteral("-");
    }

    // Manual pacing ends a frame only when a test calls finishFrame(), which lets it look at the
    // notifier between publish and frame end. The order of these members matters: the container
    // takes frames as its override, and notifier is read from the container, so each must be
    // initialized after the one it uses.
    std::shared_ptr<kx::FrameScheduler> frames =
        std::make_shared<kx::FrameScheduler>(kx::FrameScheduler::Pacing::manual);
    kx::ProviderContainer container{{kx::frameSchedulerProvider.overrideWithValue(frames)}};
    std::shared_ptr<kx::SharedPlaybackViewNotifier> notifier = container.read(kx::sharedPlaybackViewProvider);
    // The publishers' callbacks read this through the captured fixture, so a test can hide the
    // screen after its publisher was built.
    bool shown = true;
};

TEST_F(WatchSharedViewPublisherTest, OnlyTheNewestViewOfAFrameGoesOut) {
    kx::WatchSharedViewPublisher publisher([this] { return shown; });
    QSignalSpy changes(notifier.get(), &kx::SharedPlaybackViewNotifier::changed);
    publisher.publish(&container, view("A"));
    publisher.publish(&container, view("B"));
    EXPECT_EQ(shownTitle(), "-") << "nothing before the frame ends";
    frames->finishFrame();
    ASSERT_TRUE(kxtest::runUntil([&] { return shownTitle() == "B"; }));
    // Keeps running after "B" has arrived so that a late second send would still be counted below.
    kxtest::runFor(20);
    EXPECT_EQ(changes.count(), 1);

    // The same view again waits for no frame and sends nothing.
    publisher.publish(&container, view("B"));
    EXPECT_FALSE(frames->hasWaiters());
}

TEST_F(WatchSharedViewPublisherTest, WithdrawTakesBackOnlyItsOwnView) {
    kx::WatchSharedViewPublisher publisher([this] { return shown; });
    publisher.publish(&container, view("A"));
    frames->finishFrame();
    ASSERT_TRUE(kxtest::runUntil([&] { return shownTitle() == "A"; }));
    // Taking back needs no frame: the value is expected to be gone as soon as the call returns.
    publisher.withdraw(&container);
    EXPECT_EQ(shownTitle(), "-");

    // Another screen published meanwhile: its view stays.
    publisher.publish(&container, view("B"));
    frames->finishFrame();
    ASSERT_TRUE(kxtest::runUntil([&] { return shownTitle() == "B"; }));
    // Set directly on the notifier, past the publisher, whose own last view is still "B". The
    // mismatch with "other" is what must keep withdraw() from clearing it.
    notifier->setValue(view("other"));
    publisher.withdraw(&container);
    EXPECT_EQ(shownTitle(), "other");
}

TEST_F(WatchSharedViewPublisherTest, AViewStillWaitingIsDroppedWithItsScreen) {
    kx::WatchSharedViewPublisher later([this] { return shown; });
    {
        kx::WatchSharedViewPublisher gone([this] { return shown; });
        // The publisher is destroyed at the closing brace with its view still waiting, so the
        // frame finished further down must not deliver it.
        gone.publish(&container, view("gone"));
    }
    kx::WatchSharedViewPublisher withdrawn([this] { return shown; });
    withdrawn.publish(&container, view("withdrawn"));
    withdrawn.withdraw(&container);
    later.publish(&container, view("later"));
    frames->finishFrame();
    ASSERT_TRUE(kxtest::runUntil([&] { return shownTitle() == "later"; }));
    // Gives the two dropped views time to turn up after "later" and overwrite it.
    kxtest::runFor(20);
    EXPECT_EQ(shownTitle(), "later");

    // A screen no longer shown hands nothing over.
    shown = false;
    later.publish(&container, view("hidden"));
    frames->finishFrame();
    kxtest::runFor(20);
    EXPECT_EQ(shownTitle(), "later");
}

}  // namespace

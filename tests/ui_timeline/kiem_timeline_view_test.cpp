#include "qml_view_fixture.h"
#include "test_support.h"
#include "ui/kiem_geometry.h"
#include "ui/kiem_hilt_label.h"
#include "ui/kiem_timeline.h"
#include "ui/nhip_hoat_hinh.h"
#include "ui/motion.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QtTest/QTest>

namespace {

QUrl sample() {
    return kxtest::besideTest(__FILE__, QStringLiteral("TimelineSample.qml"));
}

kx::KiemTimeline* timeline(kxtest::QmlViewFixture& fixture, const char* name) {
    return qobject_cast<kx::KiemTimeline*>(fixture.find(QString::fromLatin1(name)));
}

// Restores the platform's animation setting after a test that changes it.
struct AnimationsSetting {
    ~AnimationsSetting() { kx::Motion::instance()->setAnimationsOff(false); }
};

TEST(KiemTimelineView, ShowsEachStateAndSavesAScreenshot) {
    kxtest::QmlViewFixture fixture(QSize(1280, 420));
    ASSERT_TRUE(fixture.load(sample())) << fixture.errors().toStdString();
    auto* full = timeline(fixture, "timeline-full");
    ASSERT_NE(full, nullptr);
    EXPECT_DOUBLE_EQ(full->painter().played, 1);
    EXPECT_DOUBLE_EQ(full->played(), 1.5);  // kept as given, drawn clamped

    const QImage shot = QImage(fixture.grab(QStringLiteral("kiem_timeline_states.png")));
    ASSERT_FALSE(shot.isNull());
    // The too-short sword leaves its box as the background.
    auto* tooShort = timeline(fixture, "timeline-too-short");
    const QPointF inside = tooShort->mapToScene(QPointF(60, 10));
    EXPECT_EQ(shot.pixelColor(inside.toPoint()), QColor(0x0A, 0x0F, 0x0C));
    // The playing sword is drawn: its played part is green.
    auto* playing = timeline(fixture, "timeline-playing");
    const QPointF blade = playing->mapToScene(QPointF(kx::kiemX(0.2, 1200, 22), 14));
    const QColor green = shot.pixelColor(blade.toPoint());
    EXPECT_GT(green.green(), green.red() + 40);
}

TEST(KiemTimelineView, RunsOnlyWhileAnimatedShownAndAllowed) {
    AnimationsSetting restore;
    kxtest::QmlViewFixture fixture(QSize(1280, 420));
    ASSERT_TRUE(fixture.load(sample())) << fixture.errors().toStdString();
    auto* playing = timeline(fixture, "timeline-playing");
    ASSERT_NE(playing, nullptr);
    EXPECT_FALSE(playing->running());

    fixture.root()->setProperty("animated", true);
    EXPECT_TRUE(playing->running());
    ASSERT_TRUE(kxtest::runUntil([&] { return playing->phase() > 0; }));

    // The platform asks for no animations: the pacer stops and the phase stays.
    kx::Motion::instance()->setAnimationsOff(true);
    EXPECT_FALSE(playing->running());
    const qreal frozen = playing->phase();
    kxtest::runFor(150);
    EXPECT_EQ(playing->phase(), frozen);
    EXPECT_EQ(playing->painter().phase, frozen);

    // Animate switched off and on again while animations are off: still stopped.
    fixture.root()->setProperty("animated", false);
    fixture.root()->setProperty("animated", true);
    EXPECT_FALSE(playing->running());
    // Allowing animations again starts it, from where it was.
    kx::Motion::instance()->setAnimationsOff(false);
    EXPECT_TRUE(playing->running());
    EXPECT_GE(playing->pacer().elapsedMicroseconds(), qint64(frozen * 2'400'000) - 1);

    // Hidden, it does not run.
    playing->setVisible(false);
    EXPECT_FALSE(playing->running());
    playing->setVisible(true);
    EXPECT_TRUE(playing->running());
    fixture.root()->setProperty("animated", false);
    EXPECT_FALSE(playing->running());
}

TEST(KiemTimelineView, HiltLabelShrinksToFitAndLetsPressesThrough) {
    kxtest::QmlViewFixture fixture(QSize(1280, 420));
    ASSERT_TRUE(fixture.load(sample())) << fixture.errors().toStdString();

    auto* longLabel = timeline(fixture, "timeline-long-label")->labelItem();
    ASSERT_TRUE(longLabel->isVisible());
    EXPECT_EQ(longLabel->objectName(), QStringLiteral("kiem-hilt-label"));
    EXPECT_DOUBLE_EQ(longLabel->width(), kx::kiemHilt(20));
    EXPECT_EQ(longLabel->resolvedStyle().size, 17);
    EXPECT_EQ(longLabel->resolvedStyle().weight, 700);
    const QSizeF pill = longLabel->pillSize();
    EXPECT_GT(pill.width(), 68);
    EXPECT_LT(longLabel->fitScale(), 1);
    EXPECT_LE(pill.width() * longLabel->fitScale(), 68 + 1e-9);
    EXPECT_LE(pill.height() * longLabel->fitScale(), 20 + 1e-9);

    // A short label is drawn at its own size, never enlarged.
    auto* shortLabel = timeline(fixture, "timeline-playing")->labelItem();
    EXPECT_EQ(shortLabel->resolvedStyle().size, 12);
    EXPECT_DOUBLE_EQ(shortLabel->pillSize().height(), 12 * 1.1 + 2);
    EXPECT_DOUBLE_EQ(shortLabel->fitScale(), 1);

    // No label: nothing over the hilt.
    EXPECT_FALSE(timeline(fixture, "timeline-empty")->labelItem()->isVisible());

    // A press on the hilt label reaches the seek area below the timeline.
    const QPointF hilt = shortLabel->mapToScene(QPointF(shortLabel->width() / 2, shortLabel->height() / 2));
    QTest::mouseClick(&fixture.view(), Qt::LeftButton, {}, hilt.toPoint());
    EXPECT_EQ(fixture.root()->property("seekPresses").toInt(), 1);
}

}  // namespace

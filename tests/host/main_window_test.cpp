#include "main_window.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

using namespace korvanta_host;

namespace {

TEST(MainWindow, OpensCentredFirstAndWhereItWasAfterwards) {
    const QRect screen(0, 0, 1920, 1080);
    const QList<QRect> screens{screen, QRect(1920, 0, 1280, 1024)};
    const struct {
        const char* what;
        std::optional<QRect> saved;
        QRect expected;
    } cases[] = {
        {"first start", std::nullopt, QRect(320, 140, 1280, 800)},
        {"saved frame", QRect(10, 20, 900, 700), QRect(10, 20, 900, 700)},
        {"saved on the second screen", QRect(2000, 100, 800, 600), QRect(2000, 100, 800, 600)},
        {"partly off screen still shows", QRect(1800, 900, 800, 700), QRect(1800, 900, 800, 700)},
        {"below the minimum", QRect(10, 20, 300, 200), QRect(10, 20, 480, 600)},
        {"on a screen that is gone", QRect(5000, 5000, 1000, 700), QRect(460, 190, 1000, 700)},
        {"nothing usable saved", QRect(), QRect(320, 140, 1280, 800)},
    };
    for (const auto& test : cases)
        EXPECT_EQ(initialFrame(test.saved, screen, screens), test.expected) << test.what;
}

TEST(MainWindow, FirstWindowFitsASmallScreen) {
    const struct {
        const char* what;
        QRect area;
        QRect expected;
    } cases[] = {
        {"a phone-sized screen", QRect(0, 0, 480, 844), QRect(0, 22, 480, 800)},
        {"a narrow screen beside another", QRect(1920, 30, 600, 700), QRect(1920, 30, 600, 700)},
        {"a wide but low screen", QRect(0, 0, 1920, 700), QRect(320, 0, 1280, 700)},
        {"smaller than the minimum", QRect(0, 0, 400, 500), QRect(0, 0, 480, 600)},
        {"exactly the first size", QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800)},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(initialFrame(std::nullopt, test.area, {test.area}), test.expected) << test.what;
        EXPECT_EQ(initialFrame(QRect(), test.area, {test.area}), test.expected) << test.what << " (nothing usable saved)";
    }
}

TEST(MainWindow, SetsItselfUpAndSavesAChangedFrame) {
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
        QQuickView window;
        setUpMainWindow(window, settings);
        EXPECT_EQ(window.title(), QStringLiteral("KORVANTA"));
        EXPECT_EQ(window.minimumSize(), QSize(480, 600));
        EXPECT_EQ(window.color(), QColor(0x0A, 0x0F, 0x0C));
        EXPECT_EQ(window.size(), firstStartSize.boundedTo(area.size()).expandedTo(minimumWindowSize));
        EXPECT_EQ(window.geometry().center(), area.center());
        window.show();
        window.setGeometry(40, 50, 1000, 700);
        ASSERT_TRUE(kxtest::runUntil([&] { return savedFrame(settings) == QRect(40, 50, 1000, 700); }));

        // Full screen is not what the next start should open with.
        window.showFullScreen();
        kxtest::runFor(500);
        EXPECT_EQ(savedFrame(settings), QRect(40, 50, 1000, 700));
    }
    QQuickView again;
    setUpMainWindow(again, settings);
    EXPECT_EQ(again.geometry(), QRect(40, 50, 1000, 700));
}

}  // namespace

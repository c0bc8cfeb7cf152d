// The kit's controls and texts as a screen reader meets them over the accessibility bus
// (AT-SPI), through Qt's bridge: the reader actions sample is shown in a window and
// reader_actions.py presses its controls and reads its texts on the bus.
// Runs under atspi_run.sh (ctest -R reader_actions_atspi); run plainly, it skips.
#include "qml_view_fixture.h"
#include "test_support.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(ReaderActionsOnTheBus, ControlsActAndTextsRead) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || qEnvironmentVariable("KORVANTA_ATSPI_BUS") != "1")
        GTEST_SKIP() << "needs X and the accessibility bus (ctest -R reader_actions_atspi)";
    kxtest::QmlViewFixture fixture(QSize(900, 760));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("../ui_focus/ReaderActionsSample.qml"))))
        << fixture.errors().toStdString();
    fixture.view().show();
    fixture.settle(10000);

    QProcess checker;
    checker.setProcessChannelMode(QProcess::MergedChannels);
    checker.start(QStringLiteral("/usr/bin/python3"),
                  {kxtest::besideTest(__FILE__, QStringLiteral("reader_actions.py")).toLocalFile(),
                   QCoreApplication::applicationName()});
    ASSERT_TRUE(checker.waitForStarted(10000)) << checker.errorString().toStdString();
    const bool ended = kxtest::runUntil([&] { return checker.state() == QProcess::NotRunning; }, 60000);
    if (!ended) {
        checker.kill();
        checker.waitForFinished(5000);
    }
    const std::string output = checker.readAll().toStdString();
    ASSERT_TRUE(ended) << "the bus checker did not end within 60 s\n" << output;
    ASSERT_EQ(checker.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(checker.exitCode(), 0) << output;
    EXPECT_EQ(fixture.root()->property("planPicks").toInt(), 1) << output;
    EXPECT_EQ(fixture.root()->property("tabPicks").toInt(), 1) << output;
    std::printf("%s", output.c_str());
}

}  // namespace

// The desktop episode table's rows: the height a row is given before it is built is the
// height its built cells take (their tallest plus 10 above and below, at least 56; 44 for
// a session heading), for every shape that sets it, with and without the download column.
#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"
#include "theme/app_fonts.h"

#include <gtest/gtest.h>

#include <QQuickItem>

namespace {

TEST(DesktopEpisodeRow, HeightKnownBeforeBuildingIsTheBuiltCellsHeight) {
    kx::applyAppFont();
    kxtest::QmlViewFixture fixture(QSize(1000, 900));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, "DesktopRowsFrame.qml"))) << fixture.errors().toStdString();
    const QStringList episodes{"plain", "no-sources", "two-sources", "three-sources", "fps", "progress", "playing", "playing-all"};
    for (const bool downloads : {true, false}) {
        SCOPED_TRACE(downloads ? "with downloads" : "without downloads");
        fixture.root()->setProperty("downloads", downloads);
        fixture.settle();
        QQuickItem* heading = fixture.find(QStringLiteral("episode-table-row-Phần 1"));
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->height(), 44);
        EXPECT_TRUE(fixture.find(QStringLiteral("episode-session-Phần 1")));
        QSet<qreal> heights;
        for (const QString& id : episodes) {
            SCOPED_TRACE(id.toStdString());
            QQuickItem* row = fixture.find(QStringLiteral("episode-table-row-") + id);
            QQuickItem* cells = fixture.find(QStringLiteral("episode-cells-") + id);
            ASSERT_TRUE(row && cells);
            EXPECT_TRUE(row->property("built").toBool());
            EXPECT_DOUBLE_EQ(row->height(), std::max<qreal>(56, cells->implicitHeight() + 20));
            heights.insert(row->height());
        }
        EXPECT_GE(heights.size(), 3) << "the cases reach past the 56 px floor in more than one way";
    }
}

}  // namespace

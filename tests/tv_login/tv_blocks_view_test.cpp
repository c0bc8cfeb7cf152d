// The TV building blocks on screen: the design canvas in boxes of several sizes, the QR
// panel read back by a QR decoder, its placeholder, and the status line's mark.
#include "device_scope.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

namespace {

class TvBlocks : public ::testing::Test {
protected:
    void load(const QString& qrData) {
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, "TvBlocksSample.qml"), {{"qrData", qrData}}))
            << fixture.errors().toStdString();
    }

    // What the QR decoder reads in a picture; empty when it finds no code.
    static QString decode(const QString& png) {
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
        if (!zbar.waitForFinished(20000))
            return {};
        return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
    }

    kxtest::DeviceScope tv{kx::DeviceKind::tv};
    kxtest::QmlViewFixture fixture{QSize(1280, 720)};
};

TEST_F(TvBlocks, QrPanelReadsBackAsItsData) {
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg is missing (zbar-tools, scripts/install-deps)";
    const QString address = QStringLiteral("https://127.0.0.1:1/tv?code=ABCD-EFGH");
    load(address);
    QQuickItem* qr = fixture.find(QStringLiteral("tv-qr"));
    ASSERT_NE(qr, nullptr);
    EXPECT_TRUE(qr->isVisible());
    EXPECT_DOUBLE_EQ(qr->width(), 340 * 0.86);
    EXPECT_EQ(fixture.find(QStringLiteral("qr-spinner")), nullptr);
    EXPECT_EQ(decode(fixture.grab(QStringLiteral("tv_qr_box_full.png"))), address);
}

TEST_F(TvBlocks, EmptyDataShowsThePlaceholderNotAnEmptyCode) {
    load(QString());
    QQuickItem* qr = fixture.find(QStringLiteral("tv-qr"));
    ASSERT_NE(qr, nullptr);
    EXPECT_FALSE(qr->isVisible());
    QQuickItem* spinner = fixture.find(QStringLiteral("qr-spinner"));
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());
    const QString png = fixture.grab(QStringLiteral("tv_qr_box_empty.png"));
    if (!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        EXPECT_EQ(decode(png), QString());
}

TEST_F(TvBlocks, BusyLineWithAnIconShowsTheIconOnly) {
    load(QString());
    QQuickItem* withIcon = fixture.find(QStringLiteral("status-icon-busy"));
    QQuickItem* plain = fixture.find(QStringLiteral("status-busy"));
    ASSERT_NE(withIcon, nullptr);
    auto markIn = [](QQuickItem* line, const char* name) {
        for (QQuickItem* item : line->findChildren<QQuickItem*>()) {
            if (item->objectName() == QLatin1String(name))
                return item;
        }
        return static_cast<QQuickItem*>(nullptr);
    };
    EXPECT_NE(markIn(withIcon, "tv-status-icon"), nullptr);
    EXPECT_EQ(markIn(withIcon, "tv-status-spinner"), nullptr);
    EXPECT_NE(markIn(plain, "tv-status-spinner"), nullptr);

    fixture.root()->setProperty("busy", false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the marks that went
    EXPECT_NE(markIn(withIcon, "tv-status-icon"), nullptr);
    EXPECT_EQ(markIn(plain, "tv-status-spinner"), nullptr);
    EXPECT_NE(markIn(plain, "tv-status-check"), nullptr);
}

TEST_F(TvBlocks, CanvasLaysTheChildOutAtTheDesignHeight) {
    load(QString());
    auto* canvas = fixture.find(QStringLiteral("canvas"));
    auto* child = fixture.find(QStringLiteral("canvas-child"));
    ASSERT_NE(canvas, nullptr);
    struct Case {
        qreal width, height;
        QSizeF laidOut;
        qreal scale;
    };
    for (const Case& c : {Case{1280, 720, {1280, 720}, 1}, Case{1920, 1080, {1280, 720}, 1.5},
                          Case{1000, 720.5, {1000, 720.5}, 1}, Case{640, 360, {1280, 720}, 0.5}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        fixture.root()->setProperty("boxWidth", c.width);
        fixture.root()->setProperty("boxHeight", c.height);
        ASSERT_EQ(canvas->size(), QSizeF(c.width, c.height));
        EXPECT_EQ(child->size(), c.laidOut);
        EXPECT_DOUBLE_EQ(canvas->property("canvasScale").toReal(), c.scale);
        // Anchored at the top-left corner, filling the box once scaled.
        const QRectF onScreen = child->mapRectToItem(canvas, QRectF(QPointF(0, 0), child->size()));
        EXPECT_NEAR(onScreen.left(), 0, 1e-9);
        EXPECT_NEAR(onScreen.top(), 0, 1e-9);
        EXPECT_NEAR(onScreen.width(), c.width, 1e-6);
        EXPECT_NEAR(onScreen.height(), c.height, 1e-6);
    }
}

TEST_F(TvBlocks, ButtonsKeepTheirNaturalWidths) {
    load(QString());
    QQuickItem* first = fixture.find(QStringLiteral("action-new-code"));
    QQuickItem* second = fixture.find(QStringLiteral("action-back"));
    ASSERT_NE(second, nullptr);
    EXPECT_DOUBLE_EQ(first->width(), first->implicitWidth());
    EXPECT_DOUBLE_EQ(second->x(), first->width() + 20);
    EXPECT_DOUBLE_EQ(second->y(), 0);
}

}  // namespace

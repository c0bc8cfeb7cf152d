#include "device_scope.h"
#include "kit_stand_ins.h"
#include "qml_view_fixture.h"
#include "test_support.h"
#include "ui/icons/kx_icons.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QtTest/QTest>

namespace {

using kx::DeviceKind;

struct Form {
    const char* name;
    DeviceKind device;
    QSize size;
    bool tv;
};
const Form kPhone{"phone", DeviceKind::desktop, QSize(390, 844), false};
const Form kDesktop{"desktop", DeviceKind::desktop, QSize(1280, 800), false};
const Form kTv{"tv", DeviceKind::tv, QSize(1920, 1080), true};

// Loads the sample showing one state view on a device of the form.
class StateView {
public:
    StateView(const Form& form, const QVariantMap& properties) : m_device(form.device), m_fixture(form.size) {
        kxtest::registerKitStandIns();
        m_loaded = m_fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("StateViewSample.qml")), properties);
        kxtest::runFor(50);  // let autofocus and layout settle
    }

    bool loaded() const { return m_loaded; }
    QString errors() const { return m_fixture.errors(); }
    kxtest::QmlViewFixture& fixture() { return m_fixture; }
    QQuickItem* find(const char* name) { return m_fixture.find(QString::fromLatin1(name)); }
    QQuickItem* view() { return find("state-view"); }
    int counter(const char* name) { return m_fixture.root()->property(name).toInt(); }

    QList<QQuickItem*> all(const char* name) {
        QList<QQuickItem*> found;
        QList<QQuickItem*> pending{m_fixture.root()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->objectName() == QLatin1String(name) && item->isVisible())
                found << item;
            pending += item->childItems();
        }
        return found;
    }

    void click(QQuickItem* item) {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&m_fixture.view(), Qt::LeftButton, {}, centre.toPoint());
    }

    void grab(const QString& file) { m_fixture.grab(file); }
    // Loading views are taken with their skeletons near the light end of their pulse,
    // where the blocks show against the cards they sit on (both start dark).
    void grabPulsed(const QString& file) {
        const QList<QQuickItem*> blocks = pulsingBlocks();
        EXPECT_FALSE(blocks.isEmpty());
        EXPECT_TRUE(kxtest::runUntil([&] {
            for (QQuickItem* block : blocks) {
                if (block->property("pulse").toReal() < 0.9)
                    return false;
            }
            return true;
        }));
        grab(file);
    }
    QList<QQuickItem*> pulsingBlocks() {
        QList<QQuickItem*> found;
        QList<QQuickItem*> pending{m_fixture.root()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->isVisible() && item->property("pulsing").toBool())
                found << item;
            pending += item->childItems();
        }
        return found;
    }

private:
    kxtest::DeviceScope m_device;
    kxtest::QmlViewFixture m_fixture;
    bool m_loaded = false;
};

bool isA(QObject* object, const char* qmlType) {
    return object && QString::fromLatin1(object->metaObject()->className()).startsWith(QLatin1String(qmlType));
}

TEST(StateViewsView, ErrorStateOffersRetryWithTheLayoutsButton) {
    for (const Form& form : {kPhone, kDesktop, kTv}) {
        SCOPED_TRACE(form.name);
        StateView view(form, {{"view", "error"}});
        ASSERT_TRUE(view.loaded()) << view.errors().toStdString();
        QQuickItem* retry = view.find("kx-error-retry");
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(retry->property("label").toString(), QStringLiteral("Thử lại"));
        if (form.tv) {
            EXPECT_TRUE(isA(retry, "KxTvButton"));
            EXPECT_EQ(retry->property("horizontalPadding").toReal(), 26);
            EXPECT_TRUE(retry->hasActiveFocus());
        } else {
            EXPECT_TRUE(isA(retry, "KxOutlineButton"));
            EXPECT_EQ(retry->property("padding").toReal(), 18);
            EXPECT_EQ(retry->height(), 44);  // medium
        }
        view.grab(QStringLiteral("state_error_%1.png").arg(QLatin1String(form.name)));
        view.click(retry);
        EXPECT_EQ(view.counter("retries"), 1);
    }
}

TEST(StateViewsView, ErrorStateWithoutRetryShowsNoButton) {
    for (const Form& form : {kDesktop, kTv}) {
        SCOPED_TRACE(form.name);
        StateView view(form, {{"view", "error-no-retry"}, {"message", ""}});
        ASSERT_TRUE(view.loaded()) << view.errors().toStdString();
        EXPECT_EQ(view.find("kx-error-retry"), nullptr);
        EXPECT_FALSE(view.find("kx-state-action")->isVisible());
        EXPECT_FALSE(view.find("kx-state-message")->isVisible());
        // The alert icon on the dark coral tile.
        EXPECT_EQ(view.view()->property("resolvedIcon").toString(), kx::KxIcons::alert());
        EXPECT_EQ(view.find("kx-state-tile")->property("color").value<QColor>(), QColor(0x2A, 0x15, 0x12));
        EXPECT_EQ(view.find("kx-state-icon")->property("color").value<QColor>(), QColor(0xFF, 0x8A, 0x65));
    }
    StateView plain(kDesktop, {{"view", "error-no-retry"}});
    plain.grab(QStringLiteral("state_error_no_retry_desktop.png"));
}

TEST(StateViewsView, BusyRetryCannotStartTwice) {
    {
        StateView view(kTv, {{"view", "error"}, {"busy", true}});
        ASSERT_TRUE(view.loaded()) << view.errors().toStdString();
        QQuickItem* retry = view.find("kx-error-retry");
        ASSERT_NE(retry, nullptr);
        EXPECT_FALSE(retry->isEnabled());
        view.click(retry);
        QTest::keyClick(&view.fixture().view(), Qt::Key_Return);
        EXPECT_EQ(view.counter("retries"), 0);
    }
    {
        StateView view(kDesktop, {{"view", "error"}, {"busy", true}});
        ASSERT_TRUE(view.loaded()) << view.errors().toStdString();
        QQuickItem* retry = view.find("kx-error-retry");
        ASSERT_NE(retry, nullptr);
        EXPECT_TRUE(retry->property("loading").toBool());
        EXPECT_NE(view.find("kx-button-spinner"), nullptr);
        view.grab(QStringLiteral("state_error_busy_desktop.png"));
        view.click(retry);
        EXPECT_EQ(view.counter("retries"), 0);
        // The retry finishes: the button works again.
        view.fixture().root()->setProperty("busy", false);
        view.click(retry);
        EXPECT_EQ(view.counter("retries"), 1);
    }
}

TEST(StateViewsView, EmptyStateNeedsBothLabelAndHandlerForItsButton) {
    for (const char* kind : {"empty-label-only", "empty-handler-only"}) {
        StateView view(kDesktop, {{"view", kind}});
        ASSERT_TRUE(view.loaded()) << view.errors().toStdString();
        EXPECT_EQ(view.find("kx-empty-action"), nullptr) << kind;
        EXPECT_EQ(view.view()->property("resolvedIcon").toString(), kx::KxIcons::inbox());
        EXPECT_EQ(view.find("kx-state-tile")->property("color").value<QColor>(), QColor(0x14, 0x1C, 0x17));
        EXPECT_EQ(view.find("kx-state-icon")->property("color").value<QColor>(), QColor(0xA4, 0xAE, 0xA7));
    }
    for (const Form& form : {kPhone, kDesktop, kTv}) {
        SCOPED_TRACE(form.name);
        StateView view(form, {{"view", "empty"}, {"title", "Chưa có phim nào"},
                              {"message", "Những phim bạn lưu sẽ hiện ở đây."}});
        ASSERT_TRUE(view.loaded()) << view.errors().toStdString();
        QQuickItem* action = view.find("kx-empty-action");
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(isA(action, form.tv ? "KxTvButton" : "KxOutlineButton"));
        EXPECT_EQ(action->property("label").toString(), QStringLiteral("Khám phá phim"));
        if (form.tv)
            EXPECT_TRUE(action->hasActiveFocus());
        view.grab(QStringLiteral("state_empty_%1.png").arg(QLatin1String(form.name)));
        view.click(action);
        EXPECT_EQ(view.counter("actions"), 1);
    }
}

TEST(StateViewsView, MessageSizesAndGapsFollowTheLayout) {
    struct Case {
        Form form;
        qreal tile;
        int title;
        qreal gapAction;
    };
    for (const Case& c : {Case{kDesktop, 64, 20, 10}, Case{kPhone, 64, 20, 10}, Case{kTv, 88, 28, 24}}) {
        SCOPED_TRACE(c.form.name);
        StateView view(c.form, {{"view", "error"}, {"message", ""}});
        ASSERT_TRUE(view.loaded()) << view.errors().toStdString();
        QQuickItem* tile = view.find("kx-state-tile");
        EXPECT_EQ(tile->width(), c.tile);
        EXPECT_EQ(tile->height(), c.tile);
        EXPECT_EQ(tile->property("radius").toReal(), c.tile / 4);
        EXPECT_NEAR(view.find("kx-state-icon")->width(), 0.44 * c.tile, 1e-9);
        QQuickItem* title = view.find("kx-state-title");
        EXPECT_EQ(title->property("font").value<QFont>().pixelSize(), c.title);
        EXPECT_EQ(title->property("font").value<QFont>().weight(), 800);
        // Without a message the action sits the action gap below the title (in the view's
        // own units: the TV's design canvas is stretched to the screen).
        QQuickItem* action = view.find("kx-state-action");
        QQuickItem* body = view.find("kx-state-message-body");
        const qreal titleBottom = title->mapToItem(body, QPointF(0, title->height())).y();
        EXPECT_NEAR(action->mapToItem(body, QPointF(0, 0)).y() - titleBottom, c.gapAction, 1e-6);
        // Centred, no wider than the maximum.
        EXPECT_LE(body->width(), c.form.tv ? 640 : 420);
        EXPECT_NEAR(body->mapToScene(QPointF(body->width() / 2, 0)).x(), c.form.size.width() / 2.0, 1);
    }
}

TEST(StateViewsView, LoadingListRowsAndGaps) {
    {
        StateView view(kDesktop, {{"view", "loading"}});
        ASSERT_TRUE(view.loaded()) << view.errors().toStdString();
        EXPECT_EQ(view.all("kx-list-row-skeleton").size(), 5);
        EXPECT_EQ(view.view()->property("count").toInt(), 5);
        view.grabPulsed(QStringLiteral("state_loading_list_desktop.png"));
    }
    StateView view(kPhone, {{"view", "loading"}, {"count", 3}});
    ASSERT_TRUE(view.loaded()) << view.errors().toStdString();
    const QList<QQuickItem*> rows = view.all("kx-list-row-skeleton");
    ASSERT_EQ(rows.size(), 3);
    for (int i = 1; i < rows.size(); ++i) {
        const qreal previousBottom = rows[i - 1]->mapToScene(QPointF(0, rows[i - 1]->height())).y();
        EXPECT_NEAR(rows[i]->mapToScene(QPointF(0, 0)).y() - previousBottom, 8, 1e-6);
    }
    EXPECT_EQ(rows[0]->height(), 70);  // 54 plus 8 above and below
    EXPECT_NEAR(rows[0]->mapToScene(QPointF(0, 0)).x(), 16, 1e-6);
    EXPECT_NEAR(rows[0]->width(), kPhone.size.width() - 32, 1e-6);
    view.grabPulsed(QStringLiteral("state_loading_list_phone.png"));
}

TEST(StateViewsView, LoadingPosterRowAndGrid) {
    const int row = 0;  // KxLoadingVariant.PosterRow
    const int grid = 1;
    {
        StateView view(kTv, {{"view", "loading"}, {"variant", row}});
        ASSERT_TRUE(view.loaded()) << view.errors().toStdString();
        const QList<QQuickItem*> posters = view.all("kx-poster-skeleton");
        ASSERT_EQ(posters.size(), 4);
        for (QQuickItem* poster : posters)
            EXPECT_EQ(poster->width(), 180);
        EXPECT_NEAR(posters[0]->mapToItem(view.view(), QPointF(0, 0)).x(), 0, 1e-6);
        EXPECT_NEAR(posters[1]->mapToItem(view.view(), QPointF(0, 0)).x(), 192, 1e-6);
        view.grabPulsed(QStringLiteral("state_loading_poster_row_tv.png"));
    }
    {
        StateView view(kPhone, {{"view", "loading"}, {"variant", row}});
        ASSERT_TRUE(view.loaded()) << view.errors().toStdString();
        const QList<QQuickItem*> posters = view.all("kx-poster-skeleton");
        ASSERT_EQ(posters.size(), 4);
        EXPECT_EQ(posters[0]->width(), 112);
        EXPECT_NEAR(posters[0]->mapToItem(view.view(), QPointF(0, 0)).x(), 16, 1e-6);
        view.grabPulsed(QStringLiteral("state_loading_poster_row_phone.png"));
    }
    {
        StateView view(kPhone, {{"view", "loading"}, {"variant", grid}});
        ASSERT_TRUE(view.loaded()) << view.errors().toStdString();
        QQuickItem* movieGrid = view.find("kx-loading-poster-grid");
        ASSERT_NE(movieGrid, nullptr);
        EXPECT_EQ(movieGrid->property("columns").toInt(), 3);
        EXPECT_EQ(movieGrid->property("skeletonCount").toInt(), 12);
        EXPECT_TRUE(movieGrid->property("loading").toBool());
        EXPECT_FALSE(movieGrid->property("interactive").toBool());
        EXPECT_EQ(movieGrid->property("leftPadding").toReal(), 16);
        view.grabPulsed(QStringLiteral("state_loading_poster_grid_phone.png"));
    }
    {
        StateView view(kDesktop, {{"view", "loading"}, {"variant", grid}});
        ASSERT_TRUE(view.loaded()) << view.errors().toStdString();
        QQuickItem* movieGrid = view.find("kx-loading-poster-grid");
        EXPECT_EQ(movieGrid->property("columns").toInt(), 0);  // from the width
        EXPECT_EQ(movieGrid->property("gap").toReal(), 16);
        EXPECT_EQ(movieGrid->property("rowSpacing").toReal(), 20);
        view.grabPulsed(QStringLiteral("state_loading_poster_grid_desktop.png"));
    }
}

}  // namespace

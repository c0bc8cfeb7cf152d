#include "core/netquality/data_meter_providers.h"
#include "core/netquality/network_info_providers.h"
#include "event_only_engine.h"
#include "features/network/net_bars_painter.h"
#include "services/metered_warning/net_detail_panel_state.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>


using namespace kx;

namespace {

// A month store that keeps nothing: the views never wait for storage.
class ChipTestMonthStore : public MonthlyDataUsage {
public:
    ChipTestMonthStore() : MonthlyDataUsage(nullptr) {}
    QCoro::Task<qint64> add(qint64 bytes) override { co_return bytes; }
};

class NetViews : public ::testing::Test {
protected:
    void SetUp() override { ProviderContainer::setGlobal(&container); }
    void TearDown() override { ProviderContainer::setGlobal(nullptr); }

    void load(NetDetailPanelState* panel) {
        ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("NetViewsSample.qml")),
                                 {{QStringLiteral("engine"), QVariant::fromValue<QObject*>(&engine)},
                                  {QStringLiteral("panelState"), QVariant::fromValue<QObject*>(panel)}}))
            << fixture.errors().toStdString();
    }
    QQuickItem* item(const char* name) { return fixture.find(QString::fromLatin1(name)); }
    QString text(const char* name) { return item(name)->property("text").toString(); }

    kxtest::EventOnlyEngine engine;
    ProviderContainer container{{monthlyDataUsageProvider.overrideWithValue(std::make_shared<ChipTestMonthStore>()),
                                 networkInfoProvider.overrideWithValue(NetworkInfo{NetKind::cellular, true})}};
    kxtest::QmlViewFixture fixture;
};

TEST_F(NetViews, ChipShowsTheMeterLabelOnOneLineAndAnnouncesIt) {
    NetDetailPanelState panel;
    load(&panel);
    QQuickItem* chip = item("playback-data-chip");
    ASSERT_NE(chip, nullptr);
    EXPECT_FALSE(chip->isVisible());  // no statistics yet
    engine.send(PlayerStats{.networkBytes = 12'000'000});
    fixture.settle();
    EXPECT_TRUE(chip->isVisible());
    QQuickItem* label = item("playback-data-chip-label");
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Dữ liệu di động · đã dùng 12 MB"));
    EXPECT_EQ(label->property("maximumLineCount").toInt(), 1);
    EXPECT_EQ(label->property("elide").toInt(), int(Qt::ElideRight));
    EXPECT_EQ(kxtest::attached(chip, "Accessible.name").toString(), QStringLiteral("Dữ liệu di động · đã dùng 12 MB"));
    fixture.grab(QStringLiteral("netquality-chip.png"));
}

TEST_F(NetViews, BadgesCarryTheirLevelLookAndSpokenLabel) {
    NetDetailPanelState panel;
    load(&panel);
    const struct {
        const char* name;
        const char* label;
        QColor fill;
        bool expanded;
    } badges[] = {
        {"badge-green", "Ổn định", QColor(0x11, 0x26, 0x1A), false},
        {"badge-orange", "Chập chờn", QColor(0x2A, 0x1A, 0x08), true},
        {"badge-red", "Không đủ", QColor(0x30, 0x0E, 0x0C), false},
    };
    for (const auto& badge : badges) {
        QQuickItem* box = item(badge.name);
        ASSERT_NE(box, nullptr) << badge.name;
        EXPECT_EQ(box->height(), 36);
        const QColor fill = box->property("color").value<QColor>();
        EXPECT_EQ(fill.rgb(), badge.fill.rgb()) << badge.name;
        EXPECT_NEAR(fill.alphaF(), 0.92, 0.01);
        EXPECT_EQ(kxtest::attached(box, "Accessible.name").toString(),
                  QStringLiteral("Mạng: ") + QString::fromUtf8(badge.label) + QStringLiteral(". Bấm để xem chi tiết"));
        EXPECT_EQ(kxtest::attached(box, "Accessible.checked").toBool(), badge.expanded) << badge.name;
    }
    kxtest::clickItem(&fixture.view(), item("badge-red"));
    EXPECT_EQ(fixture.root()->property("taps").toInt(), 1);
    fixture.grab(QStringLiteral("netquality-badges.png"));
}

TEST_F(NetViews, BarsLightByLevelOnTheDesignGrid) {
    NetDetailPanelState panel;
    load(&panel);
    auto* bars = qobject_cast<NetBarsPainter*>(item("bars-large"));
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->litCount(), 2);
    EXPECT_EQ(bars->color(), QColor(0xFF, 0xA5, 0x3A));
    const QImage image = fixture.shot();
    const QPointF origin = bars->mapToScene(QPointF(0, 0));
    const qreal unit = 48.0 / 24;
    auto pixelAt = [&](qreal gx, qreal gy) {
        return image.pixelColor(QPoint(int(origin.x() + gx * unit), int(origin.y() + gy * unit)));
    };
    EXPECT_EQ(pixelAt(5, 18).rgb(), QColor(0xFF, 0xA5, 0x3A).rgb());   // first bar lit
    EXPECT_EQ(pixelAt(12, 15).rgb(), QColor(0xFF, 0xA5, 0x3A).rgb());  // second bar lit
    EXPECT_NE(pixelAt(19, 10).rgb(), QColor(0xFF, 0xA5, 0x3A).rgb());  // third faint
    EXPECT_EQ(pixelAt(19, 2).rgb(), QColor(0x0A, 0x0F, 0x0C).rgb());   // above the third bar
}

TEST_F(NetViews, PanelAtOrangeShowsFourTilesAndHintButtons) {
    NetDetailPanelState panel;
    QList<NetHintKind> pressed;
    const NetQualityReading reading{NetLevel::orange, 9870, 12000, 24.6, 3, true};
    panel.show(reading, buildNetAdvice(true, true, NetLevel::orange, NetKind::wifi, QStringLiteral("1080p")),
               NetKind::wifi, [&](NetHintKind kind) { pressed.append(kind); },
               QStringLiteral("Máy chủ: sg-2 · 1080p"));
    load(&panel);
    fixture.settle();
    EXPECT_EQ(text("net-panel-headline"), QStringLiteral("Mạng chập chờn với bản 1080p"));
    EXPECT_EQ(text("net-panel-kind"), QStringLiteral("Wi-Fi"));
    EXPECT_EQ(panel.throughputText(), QStringLiteral("9,9 Mbps"));
    EXPECT_EQ(panel.needText(), QStringLiteral("12 Mbps"));
    EXPECT_EQ(panel.bufferText(), QStringLiteral("25 giây"));
    EXPECT_EQ(panel.stallsText(), QStringLiteral("3 lần"));
    EXPECT_EQ(kxtest::attached(item("panel"), "Accessible.name").toString(), QStringLiteral("Chi tiết mạng"));
    QQuickItem* download = item("net-hint-2");
    ASSERT_NE(download, nullptr);
    ASSERT_NE(item("net-hint-3"), nullptr);
    EXPECT_EQ(kxtest::attached(download, "Accessible.name").toString(), QStringLiteral("Tải về rồi xem"));
    kxtest::clickItem(&fixture.view(), download);
    EXPECT_EQ(pressed, QList<NetHintKind>{NetHintKind::download});
    fixture.grab(QStringLiteral("netquality-panel-orange.png"));
}

TEST_F(NetViews, PanelAtGreenHasNoButtons) {
    NetDetailPanelState panel;
    const NetQualityReading reading{NetLevel::green, 25000, 12000, 60, 0, false};
    panel.show(reading, buildNetAdvice(true, true, NetLevel::green, NetKind::ethernet, QStringLiteral("1080p")),
               NetKind::ethernet, {}, QStringLiteral("Máy chủ: sg-2 · 1080p"));
    load(&panel);
    fixture.settle();
    EXPECT_EQ(text("net-panel-kind"), QStringLiteral("Dây mạng"));
    EXPECT_EQ(text("net-panel-tip"), QStringLiteral("Mạng đủ cho bản 1080p."));
    EXPECT_EQ(item("net-hint-0"), nullptr);
    EXPECT_FALSE(item("net-panel-hints")->isVisible());
    fixture.grab(QStringLiteral("netquality-panel-green.png"));
}

TEST(NetKindNames, Table) {
    EXPECT_EQ(netKindDisplayName(NetKind::wifi), QStringLiteral("Wi-Fi"));
    EXPECT_EQ(netKindDisplayName(NetKind::ethernet), QStringLiteral("Dây mạng"));
    EXPECT_EQ(netKindDisplayName(NetKind::cellular), QStringLiteral("Dữ liệu di động"));
    EXPECT_EQ(netKindDisplayName(NetKind::other), QStringLiteral("Mạng khác"));
    EXPECT_EQ(netKindDisplayName(NetKind::none), QStringLiteral("Không có mạng"));
}

}  // namespace

// The subtitle settings panel and the preview: the field logic and value texts, the
// preview geometry, and the views over a temporary database, with their screenshots.
#include "core/player/subtitle_style.h"
#include "core/player/subtitle_style_controller.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "data/db/kv_keys.h"
#include "device_scope.h"
#include "features/subtitle/subtitle_fields.h"
#include "features/subtitle/subtitle_preview_geometry.h"
#include "features/subtitle/subtitle_preview_state.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "reader_tree.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoro/QCoroFuture>
#include <QJsonDocument>
#include <QPromise>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

using namespace kx;

namespace {

// ------------------------------------------------------------------ field logic

TEST(SubtitleFields, SetAndStepRoundAndStopAtTheRangeEnds) {
    const SubtitleStyle d;
    // The rows below pick steppers by index: 0 size, 1 outline width, 2 horizontal position, 3
    // vertical position, 4 time offset. Reordering the list breaks them.
    const QList<SubtitleStepperRow>& steppers = subtitleStepperRows();
    ASSERT_EQ(steppers.size(), 5);
    // The result is computed while the table is built; the loop then reads one field from it.
    struct Row {
        const char* what;
        SubtitleStyle result;
        SubtitleField field;
        double expected;
    };
    // Set values are rounded to two decimals, with 0.125 going up to 0.13, and then held in range,
    // so 80 becomes 40. Steps start from the defaults: size 72 + 2, outline 3 - 0.5, horizontal 0
    // - 1, vertical 11 + 0.5. A step at the end of a range leaves the value there.
    const Row rows[] = {
        {"set size 40.456", setSubtitleField(d, SubtitleField::fontSize, 40.456), SubtitleField::fontSize, 40.46},
        {"set offset 0.125", setSubtitleField(d, SubtitleField::timeOffset, 0.125), SubtitleField::timeOffset, 0.13},
        {"set shift beyond", setSubtitleField(d, SubtitleField::positionX, 80), SubtitleField::positionX, 40},
        {"size up", stepSubtitleField(d, steppers[0], 1), SubtitleField::fontSize, 74},
        {"size up at 100", stepSubtitleField(d.copyWith({.fontSize = 100}), steppers[0], 1), SubtitleField::fontSize, 100},
        {"outline down", stepSubtitleField(d, steppers[1], -1), SubtitleField::outlineWidth, 2.5},
        {"shift down", stepSubtitleField(d, steppers[2], -1), SubtitleField::positionX, -1},
        {"height up", stepSubtitleField(d, steppers[3], 1), SubtitleField::positionY, 11.5},
        {"offset up from 0.05", stepSubtitleField(d.copyWith({.timeOffsetSec = 0.05}), steppers[4], 1),
         SubtitleField::timeOffset, 0.1},
        {"offset down at -1", stepSubtitleField(d.copyWith({.timeOffsetSec = -1}), steppers[4], -1),
         SubtitleField::timeOffset, -1},
    };
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(subtitleFieldValue(row.result, row.field), row.expected) << row.what;
    // Only the field changes.
    EXPECT_EQ(stepSubtitleField(d, steppers[0], 1).copyWith({.fontSize = 72}), d);
}

TEST(SubtitleFields, FormatsValuesWithADecimalComma) {
    struct Row {
        SubtitleField field;
        double value;
        const char* text;
    };
    // Size carries "px" and the horizontal shift a sign, while the vertical position has a percent
    // sign but no plus. The offset keeps at least one decimal, so 1 is "+1,0 s", and shows a
    // second one when needed. A value that rounds to zero loses its sign: -0.001 gives "0%" and
    // -0.0 gives "0,0 s".
    const Row rows[] = {
        {SubtitleField::fontSize, 72, "72 px"},
        {SubtitleField::fontSize, 16, "16 px"},
        {SubtitleField::outlineWidth, 2.5, "2,5"},
        {SubtitleField::outlineWidth, 3, "3"},
        {SubtitleField::outlineWidth, 0.25, "0,25"},
        {SubtitleField::positionX, -12, "-12%"},
        {SubtitleField::positionX, 12, "+12%"},
        {SubtitleField::positionX, 0, "0%"},
        {SubtitleField::positionX, -0.001, "0%"},
        {SubtitleField::positionY, 4.5, "4,5%"},
        {SubtitleField::positionY, 11, "11%"},
        {SubtitleField::timeOffset, 0.05, "+0,05 s"},
        {SubtitleField::timeOffset, 0.1, "+0,1 s"},
        {SubtitleField::timeOffset, -0.05, "-0,05 s"},
        {SubtitleField::timeOffset, -0.1, "-0,1 s"},
        {SubtitleField::timeOffset, 0, "0,0 s"},
        {SubtitleField::timeOffset, -0.0, "0,0 s"},
        {SubtitleField::timeOffset, 1, "+1,0 s"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(formatSubtitleField(row.field, row.value), QString::fromUtf8(row.text))
            << subtitleFieldName(row.field).toStdString() << " " << row.value;
}

TEST(SubtitleFields, PanelModeNeedsASeparateSubtitleForInfoOnly) {
    const SubtitleStyle info = SubtitleStyle().withSubtitleMode(SubtitleMode::infoOnly);
    EXPECT_EQ(subtitlePanelMode(info, true), SubtitleMode::infoOnly);
    // The saved style still says info-only; just the mode shown falls back to full when the
    // episode has no separate subtitle.
    EXPECT_EQ(subtitlePanelMode(info, false), SubtitleMode::full);
    EXPECT_EQ(subtitlePanelMode(info.withSubtitleMode(SubtitleMode::off), true), SubtitleMode::off);
    // A font outside the offered list is added at its end so that it can be shown as the current
    // one, while an offered font adds nothing.
    EXPECT_EQ(subtitleFontChoices(QStringLiteral("Tahoma")).last(), QStringLiteral("Tahoma"));
    EXPECT_EQ(subtitleFontChoices(QStringLiteral("Arial")), subtitleFontsOffered());
}

// ------------------------------------------------------------------ preview geometry

TEST(SubtitlePreviewGeometry, ScalesTheStyleToTheVideoRectangle) {
    const SubtitleStyle d;
    // At 1920 x 1080 the video fills the view, so the scale is 1 and the numbers are the style's
    // own.
    const SubtitlePreviewMetrics full = subtitlePreviewMetrics(d, QSizeF(1920, 1080));
    EXPECT_EQ(subtitleVideoRect(QSizeF(1920, 1080)), QRectF(0, 0, 1920, 1080));
    // The size of 72 is multiplied by the default font's em scale: 72 * 0.72676 = 52.33.
    EXPECT_NEAR(full.fontSize, 52.33, 0.01);
    EXPECT_DOUBLE_EQ(full.outline, 3);
    EXPECT_NEAR(full.bottom, 0.11 * 1080, 1e-9);
    EXPECT_DOUBLE_EQ(full.dx, 0);
    EXPECT_DOUBLE_EQ(full.boxOpacity, 0);
    // The padding belongs to the background box, so without opacity there is none.
    EXPECT_DOUBLE_EQ(full.boxPadding, 0);

    // The view is wider than 16:9, so height decides: 1000 * 16 / 9 = 1777.8, and the remaining
    // 222.2 is split into two bars of 111.1.
    const QRectF wide = subtitleVideoRect(QSizeF(2000, 1000));
    EXPECT_NEAR(wide.width(), 1777.8, 0.05);
    EXPECT_DOUBLE_EQ(wide.height(), 1000);
    EXPECT_NEAR(wide.left(), 111.1, 0.05);
    EXPECT_NEAR(2000 - wide.right(), 111.1, 0.05);

    // A tall window: letterboxed above and below; the bottom counts from the video's edge.
    SubtitleStyle boxed = d.copyWith({.positionX = 10, .positionY = 50});
    boxed.backgroundOpacity = 0.5;
    // Here width decides: 1080 * 9 / 16 = 607.5, which leaves 656.25 above and below.
    const SubtitlePreviewMetrics tall = subtitlePreviewMetrics(boxed, QSizeF(1080, 1920));
    const QRectF video = subtitleVideoRect(QSizeF(1080, 1920));
    EXPECT_DOUBLE_EQ(video.height(), 607.5);
    // The bar below the video counts as well: 656.25 + 0.5 * 607.5 = 960 from the bottom of the
    // view.
    EXPECT_DOUBLE_EQ(tall.bottom, (1920 - video.bottom()) + 0.5 * 607.5);
    // The horizontal shift is a share of the video's width: 10% of 1080.
    EXPECT_DOUBLE_EQ(tall.dx, 108);
    // With a box the outline width of the style, 3 here, is not used. A fixed 4 is scaled by the
    // video's height instead, 4 * 607.5 / 1080 = 2.25, and serves as the padding too.
    EXPECT_DOUBLE_EQ(tall.outline, 4 * 607.5 / 1080);
    EXPECT_DOUBLE_EQ(tall.boxPadding, tall.outline);
    EXPECT_DOUBLE_EQ(tall.boxOpacity, 0.5);

    // A size without area comes back as it is, so a view that has not been laid out yet leads to
    // no division by zero.
    EXPECT_EQ(subtitleVideoRect(QSizeF(0, 500)), QRectF(0, 0, 0, 500));
    EXPECT_EQ(subtitleVideoRect(QSizeF(-1, -1)), QRectF(0, 0, -1, -1));
}

TEST(SubtitlePreviewGeometry, FontFactorsShadowsAndColours) {
    // The family name is matched without regard to case or to spaces around it.
    EXPECT_DOUBLE_EQ(assEmScale(QStringLiteral(" Times New ROMAN ")), 0.9029982363315696);
    EXPECT_DOUBLE_EQ(assEmScale(QStringLiteral("UVN La Xanh")), 0.7267565649396736);
    EXPECT_DOUBLE_EQ(assEmScale(QStringLiteral("Tahoma")), 0.87);

    // Zero and negative widths both mean no outline, so there are no copies to draw.
    EXPECT_TRUE(subtitleOutlineShadows(0).isEmpty());
    EXPECT_TRUE(subtitleOutlineShadows(-2).isEmpty());
    const QList<QPointF> ring = subtitleOutlineShadows(3);
    // Sixteen points around a circle are 22.5 degrees apart, so index 4 is a quarter turn and
    // index 8 a half turn. The quarter turn has a positive y, which is downwards on the screen.
    ASSERT_EQ(ring.size(), 16);
    EXPECT_NEAR(ring[0].x(), 3, 1e-9);
    EXPECT_NEAR(ring[4].y(), 3, 1e-9);
    EXPECT_NEAR(ring[8].x(), -3, 1e-9);
    for (const QPointF& p : ring)
        EXPECT_NEAR(std::hypot(p.x(), p.y()), 3, 1e-9);

    struct Row {
        const char* text;
        QRgb rgb;
    };
    // The leading # may be missing. Text that is no colour, including empty text, becomes opaque
    // white, so a damaged stored value still gives a visible subtitle.
    const Row rows[] = {{"#FFE45C", 0xFFFFE45C}, {"0a2a4a", 0xFF0A2A4A}, {"#xyz", 0xFFFFFFFF}, {"", 0xFFFFFFFF}};
    for (const Row& row : rows) {
        const QColor colour = subtitleColor(QString::fromUtf8(row.text));
        EXPECT_EQ(colour.rgba(), row.rgb) << row.text;
    }

    SubtitleStyle styled = SubtitleStyle().copyWith({.show = false, .fontSize = 30});
    EXPECT_EQ(effectivePreviewStyle(styled, true), styled);
    // For a subtitle that can't be styled the preview drops the size of 30 and goes back to the
    // defaults, but still respects that subtitles are switched off.
    EXPECT_EQ(effectivePreviewStyle(styled, false), SubtitleStyle().copyWith({.show = false}));
}

// ------------------------------------------------------------------ views

QCoro::Task<SubtitleStyle> awaitPendingSubtitleStyle(QFuture<SubtitleStyle> first) {
    // The future is a by-value parameter, so the coroutine frame holds its own copy while
    // suspended and needs nothing from the controller.
    co_return co_await first;
}

// A controller whose first load ends when the test says so.
class PendingSubtitleStyleController : public SubtitleStyleController {
public:
    explicit PendingSubtitleStyleController(QFuture<SubtitleStyle> first) : m_first(std::move(first)) {}
    // The returned task stays suspended until the test finishes its promise, which keeps the
    // provider without a value for as long as the test wants.
    QCoro::Task<SubtitleStyle> build(Ref&) override { return awaitPendingSubtitleStyle(m_first); }

private:
    // Copies of a QFuture share one state, so the result added to the test's promise arrives here.
    QFuture<SubtitleStyle> m_first;
};

// Each test calls start() to set up the device and database and then load() to show the sample
// view. Changes go in through clicks and are checked at three places: the items on screen, the
// published style and the stored row.
class SubtitleViews : public ::testing::Test {
protected:
    void SetUp() override {
        // Test mode sends Qt's standard paths to separate locations, away from the user's own
        // files.
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(m_tmp.isValid());
        folders.support = m_tmp.filePath(QStringLiteral("support"));
    }

    // Starts the device with `stored` under the style key (none: nothing stored).
    void start(std::optional<QString> stored, DeviceKind kind = DeviceKind::desktop) {
        // One device at a time: the view, then the container it reads.
        fixture.reset();
        // Both the view and this handle depend on the container, so they are let go before the
        // scope is.
        database.reset();
        scope.reset();
        // The folder override has to be in place when the container is made, because the database
        // read from it below opens in those folders. The folders stay the same within one test, so
        // a second start() sees what the first one stored.
        scope = std::make_unique<kxtest::DeviceScope>(
            kind, false, std::vector<Override>{databaseFoldersProvider.overrideWithValue(folders)});
        database = scope->container().read(appDatabaseProvider);
        // Written before any view exists, so the style's first load already finds it.
        if (stored)
            kxtest::await(database->setValue(kvkeys::subtitleStyle, *stored));
    }
    void load(QVariantMap properties = {}, QSize size = QSize(1920, 1080), bool waitForStyle = true) {
        fixture = std::make_unique<kxtest::QmlViewFixture>(size);
        ASSERT_TRUE(fixture->load(kxtest::besideTest(__FILE__, QStringLiteral("SubtitlePanelSample.qml")), properties))
            << fixture->errors().toStdString();
        // Without this wait the checks could run against the loading state. The spinner test turns
        // it off because its style stays pending.
        if (waitForStyle)
            ASSERT_TRUE(kxtest::runUntil([&] { return scope->container().read(subtitleStyleProvider).hasValue(); }));
        fixture->settle();
    }
    QQuickItem* item(const QString& name) { return fixture->find(name); }
    // A missing item counts as not shown. Visibility here includes the parents' but not clipping,
    // so a control scrolled out of the panel still counts as shown.
    bool shown(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // Reads the database directly, past the controller, so it tells whether a save has really
    // arrived.
    std::optional<QString> stored() { return kxtest::await(database->getValue(kvkeys::subtitleStyle)); }
    // With nothing stored this gives the defaults, so it can't tell a removed row from a saved
    // default style. Use stored() for that.
    SubtitleStyle storedStyle() {
        const std::optional<QString> text = stored();
        return text ? SubtitleStyle::fromJson(QJsonDocument::fromJson(text->toUtf8()).object()) : SubtitleStyle();
    }
    // The controller's current style, which can be ahead of the database while a save is under
    // way.
    SubtitleStyle published() { return currentSubtitleStyle(scope->container().read(subtitleStyleProvider)); }
    QString spoken(const QString& name) { return kxtest::attached(item(name), "Accessible.name").toString(); }

    // Scrolls the panel to the control, then clicks it.
    void press(const QString& name) {
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        QQuickItem* scroller = item(QStringLiteral("subtitle-panel-scroller"));
        auto* content = scroller->property("contentItem").value<QQuickItem*>();
        const qreal top = target->mapToItem(content, QPointF(0, 0)).y();
        // Held at zero or above, since std::clamp needs its lower bound not to exceed its upper
        // one and short content would give a negative maximum.
        const qreal maxY = std::max<qreal>(0, scroller->property("contentHeight").toReal() - scroller->height());
        // Leaves 40 above the control where it can. With content 900 high in a scroller of 600, a
        // control at 700 would ask for 660 and gets the maximum of 300.
        scroller->setProperty("contentY", std::clamp<qreal>(top - 40, 0, maxY));
        // The click goes to the control's place in the view, so the scroll has to take effect
        // first.
        fixture->settle();
        kxtest::clickItem(&fixture->view(), target);
    }
    void saveShot(const QString& fileName) { fixture->grab(fileName); }

    DatabaseFolders folders;
    std::unique_ptr<kxtest::DeviceScope> scope;
    std::shared_ptr<AppDatabase> database;
    std::unique_ptr<kxtest::QmlViewFixture> fixture;

private:
    QTemporaryDir m_tmp;

protected:
    void TearDown() override {
        // The temporary directory is declared last and is therefore destroyed first. The view, the
        // database and the container must be gone by then, in the same order as in start().
        fixture.reset();
        database.reset();
        scope.reset();
    }
};

TEST_F(SubtitleViews, StyleableFullShowsTheEditorWithItsLabels) {
    start(std::nullopt);
    load();
    QQuickItem* panel = item(QStringLiteral("panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->width(), 420);
    // The panel's height is capped, which is why the editor has to scroll.
    EXPECT_LE(panel->height(), 600);
    EXPECT_TRUE(item(QStringLiteral("subtitle-panel-scroller"))->property("interactive").toBool())
        << "the full editor is taller than 600 and scrolls";
    // A swatch's name holds both its colour and its row's label, "Màu chữ" for the text and "Màu
    // viền" for the outline, so the two rows can't be mixed up.
    for (const char* key : {"subtitle-mode-full", "subtitle-mode-infoOnly", "subtitle-mode-off", "subtitle-editor",
                            "subtitle-font-dropdown", "stepper-fontSize", "stepper-outlineWidth", "stepper-positionX",
                            "stepper-positionY", "stepper-timeOffset", "swatch-#FFE45C-Màu chữ",
                            "swatch-#0A2A4A-Màu viền", "subtitle-reset", "subtitle-done", "subtitle-preview"})
        EXPECT_TRUE(shown(QString::fromUtf8(key))) << key;
    // The two notes belong to other states: a subtitle that can't be styled, and the info-only
    // mode.
    EXPECT_FALSE(shown(QStringLiteral("subtitle-mkv-note")));
    EXPECT_FALSE(shown(QStringLiteral("subtitle-info-only-note")));
    EXPECT_TRUE(kxtest::attached(item(QStringLiteral("subtitle-mode-full")), "Accessible.selected").toBool());
    EXPECT_FALSE(kxtest::attached(item(QStringLiteral("subtitle-mode-off")), "Accessible.selected").toBool());

    struct Label {
        const char* key;
        const char* name;
    };
    // A stepper's buttons speak the action and the label, its value speaks the label and the
    // formatted number, and a swatch speaks the colour's name instead of its code.
    for (const Label& label : {Label{"subtitle-mode-infoOnly", "Chỉ thông tin"},
                               Label{"stepper-fontSize-decrease", "Giảm Cỡ chữ"},
                               Label{"stepper-fontSize-increase", "Tăng Cỡ chữ"},
                               Label{"stepper-fontSize-value", "Cỡ chữ: 72 px"},
                               Label{"stepper-timeOffset-value", "Lệch thời gian: 0,0 s"},
                               Label{"stepper-positionY-value", "Vị trí dọc: 11%"},
                               Label{"swatch-#FFE45C-Màu chữ", "Vàng"},
                               Label{"swatch-#4A0A0A-Màu viền", "Viền đỏ sẫm"},
                               Label{"subtitle-font-dropdown", "Phông chữ"},
                               Label{"subtitle-reset", "Mặc định"},
                               Label{"subtitle-done", "Xong"}})
        EXPECT_EQ(spoken(QString::fromUtf8(label.key)), QString::fromUtf8(label.name)) << label.key;
    // With nothing stored the default colours are marked: white text and a black outline.
    EXPECT_TRUE(kxtest::attached(item(QStringLiteral("swatch-#FFFFFF-Màu chữ")), "Accessible.selected").toBool());
    EXPECT_TRUE(kxtest::attached(item(QStringLiteral("swatch-#000000-Màu viền")), "Accessible.selected").toBool());
    EXPECT_EQ(item(QStringLiteral("subtitle-font-dropdown"))->property("currentText").toString(),
              QStringLiteral("UVN La Xanh"));
    saveShot(QStringLiteral("subtitle-panel-desktop.png"));

    press(QStringLiteral("subtitle-done"));
    // The sample counts the panel's signal, so this shows that one click reports once.
    EXPECT_EQ(fixture->root()->property("doneCount").toInt(), 1);
}

// A reader walking the panel hears every visible label once: the control or group it
// names speaks it, the bare label is left out; a stepper's value tells its label and
// value, its range as the description.
TEST_F(SubtitleViews, EveryLabelOfThePanelIsReadOnceByWhatItNames) {
    // Switched on before the view is made, and off again at the end so that later tests run
    // without it.
    QAccessible::setActive(true);
    start(std::nullopt);
    load();
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(item(QStringLiteral("panel")));
    ASSERT_NE(panel, nullptr);
    const QStringList names = kxtest::readableNames(panel);
    // Gives NoRole unless exactly one node has the name, so a label read twice fails the role
    // check as well as the count.
    const auto roleOf = [&](const QString& name) {
        const QList<QAccessibleInterface*> found = kxtest::readableNamed(panel, name);
        return found.size() == 1 ? found.first()->role() : QAccessible::NoRole;
    };
    struct Once {
        const char* name;
        QAccessible::Role role;
    };
    for (const Once& once : {Once{"Cài đặt phụ đề", QAccessible::Grouping}, Once{"Hiện phụ đề", QAccessible::Grouping},
                             Once{"Phông chữ", QAccessible::ComboBox}, Once{"Màu chữ", QAccessible::Grouping},
                             Once{"Màu viền", QAccessible::Grouping}}) {
        EXPECT_EQ(names.count(QString::fromUtf8(once.name)), 1) << once.name << " in " << names.join(" | ").toStdString();
        EXPECT_EQ(roleOf(QString::fromUtf8(once.name)), once.role) << once.name;
    }
    // The label and the range hint are spoken through the value's name and description, so neither
    // may appear as a node of its own.
    for (const SubtitleStepperRow& row : subtitleStepperRows()) {
        EXPECT_FALSE(names.contains(row.label)) << row.label.toStdString() << " is read alone";
        EXPECT_FALSE(names.contains(row.hint)) << row.hint.toStdString() << " is read alone";
    }
    QAccessibleInterface* size = QAccessible::queryAccessibleInterface(item(QStringLiteral("stepper-fontSize-value")));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->text(QAccessible::Name), QStringLiteral("Cỡ chữ: 72 px"));
    EXPECT_EQ(size->text(QAccessible::Description), QStringLiteral("16–100 px"));
    // The bar the tall editor scrolls by is the pointer's: a reader moves through the
    // controls, and meets no bar without a name.
    QQuickItem* bar = item(QStringLiteral("subtitle-panel-scrollbar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible()) << "the full editor scrolls";
    // The app runs with a reader on the bus from the start, and so a control of Qt's own
    // is given its reader's side as it is made; here it is given one as the bus would ask.
    kxtest::attached(bar, "Accessible.role");
    for (QAccessibleInterface* node : kxtest::readableNodes(panel))
        EXPECT_NE(node->role(), QAccessible::ScrollBar) << "a scroll bar named '" << node->text(QAccessible::Name).toStdString() << "'";
    // A quick pick tells the value it sets: "Vừa" is a size or an outline width.
    for (const auto& [pick, setting] : {std::pair{"stepper-fontSize-pick-Vừa", "Cỡ chữ"},
                                        std::pair{"stepper-outlineWidth-pick-Vừa", "Độ dày viền"}}) {
        QAccessibleInterface* chip = QAccessible::queryAccessibleInterface(item(QString::fromUtf8(pick)));
        ASSERT_NE(chip, nullptr) << pick;
        EXPECT_EQ(chip->text(QAccessible::Name), QStringLiteral("Vừa"));
        EXPECT_EQ(chip->text(QAccessible::Description), QString::fromUtf8(setting));
    }
    // The swatches are read inside the group their row's label names.
    QAccessibleInterface* yellow = QAccessible::queryAccessibleInterface(item(QStringLiteral("swatch-#FFE45C-Màu chữ")));
    ASSERT_NE(yellow, nullptr);
    ASSERT_NE(yellow->parent(), nullptr);
    EXPECT_EQ(yellow->parent()->text(QAccessible::Name), QStringLiteral("Màu chữ"));
    QAccessible::setActive(false);
}

TEST_F(SubtitleViews, ShowsOnlyASpinnerUntilTheStyleHasLoaded) {
    QPromise<SubtitleStyle> firstLoad;
    // A promise has to be started before it can take a result.
    firstLoad.start();
    const QFuture<SubtitleStyle> first = firstLoad.future();
    // Built by hand because start() has no way to replace the style provider. The database handle
    // stays null here, so the helpers that read the stored row can't be used in this test.
    scope = std::make_unique<kxtest::DeviceScope>(
        DeviceKind::desktop, false,
        std::vector<Override>{databaseFoldersProvider.overrideWithValue(folders),
                              subtitleStyleProvider.overrideWith([first]() -> std::unique_ptr<SubtitleStyleController> {
                                  return std::make_unique<PendingSubtitleStyleController>(first);
                              })});
    load({}, QSize(1920, 1080), false);
    EXPECT_TRUE(shown(QStringLiteral("subtitle-panel-loading")));
    EXPECT_TRUE(shown(QStringLiteral("subtitle-panel-title")));
    // What needs a loaded style stays hidden, and so do the notes, since the mode isn't known yet.
    for (const char* hidden : {"subtitle-mode-full", "subtitle-editor", "subtitle-done", "subtitle-mkv-note"})
        EXPECT_FALSE(shown(QString::fromUtf8(hidden))) << hidden;
    EXPECT_TRUE(shown(QStringLiteral("subtitle-preview"))) << "the default look while loading";

    firstLoad.addResult(SubtitleStyle().copyWith({.fontSize = 40}));
    // Finishing the promise is what resumes the waiting build; the wait below lets the event loop
    // carry the value to the provider.
    firstLoad.finish();
    ASSERT_TRUE(kxtest::runUntil([&] { return scope->container().read(subtitleStyleProvider).hasValue(); }));
    fixture->settle();
    EXPECT_FALSE(shown(QStringLiteral("subtitle-panel-loading")));
    EXPECT_TRUE(shown(QStringLiteral("subtitle-editor")));
    // 40 differs from the default of 72, so the panel has taken the loaded style and not kept the
    // look shown while loading.
    EXPECT_EQ(item(QStringLiteral("stepper-fontSize-value"))->property("text").toString(), QStringLiteral("40 px"));
}

TEST_F(SubtitleViews, ASwatchSavesAtOnceAndIsRinged) {
    start(std::nullopt);
    load();
    press(QStringLiteral("swatch-#FFE45C-Màu chữ"));
    EXPECT_EQ(published().color, QStringLiteral("#FFE45C")) << "published at once";
    // The save runs after the click has returned, so the row has to be waited for, unlike the
    // published style.
    ASSERT_TRUE(kxtest::runUntil([&] { return stored().has_value(); }));
    EXPECT_EQ(storedStyle().color, QStringLiteral("#FFE45C"));
    fixture->settle();
    EXPECT_TRUE(kxtest::attached(item(QStringLiteral("swatch-#FFE45C-Màu chữ")), "Accessible.selected").toBool());
    EXPECT_FALSE(kxtest::attached(item(QStringLiteral("swatch-#FFFFFF-Màu chữ")), "Accessible.selected").toBool());

    press(QStringLiteral("swatch-#3A3A3A-Màu viền"));
    ASSERT_TRUE(kxtest::runUntil([&] { return storedStyle().outlineColor == QStringLiteral("#3A3A3A"); }));
    // The second save must keep the first choice: a click changes its own field and leaves the
    // others as they were.
    EXPECT_EQ(storedStyle().color, QStringLiteral("#FFE45C"));
}

// The swatches are named in upper case, so a stored colour has to be matched without regard to
// case or neither row would show a selection.
TEST_F(SubtitleViews, ALowerCaseStoredColourRingsItsSwatch) {
    start(QStringLiteral(R"({"color":"#ffe45c","outlineColor":"#0a2a4a"})"));
    load();
    EXPECT_TRUE(kxtest::attached(item(QStringLiteral("swatch-#FFE45C-Màu chữ")), "Accessible.selected").toBool());
    EXPECT_TRUE(kxtest::attached(item(QStringLiteral("swatch-#0A2A4A-Màu viền")), "Accessible.selected").toBool());
}

TEST_F(SubtitleViews, StepperButtonsAndPicksSaveThroughTheController) {
    // Both values start at the end of their range, so the first two presses must change neither.
    start(QStringLiteral(R"({"fontSize":100,"timeOffsetSec":-1})"));
    load();
    press(QStringLiteral("stepper-fontSize-increase"));
    // The size stays at 100 and can't show that a save took place. The text stored at the start
    // has no positionY, so its appearance proves that the complete style was written.
    ASSERT_TRUE(kxtest::runUntil([&] { return stored()->contains(QStringLiteral("\"positionY\"")); }))
        << "the normalised style was saved";
    EXPECT_EQ(storedStyle().fontSize, 100);
    press(QStringLiteral("stepper-timeOffset-decrease"));
    // The value is expected to stay the same, so there is nothing to wait for; a short fixed run
    // gives a wrong change time to arrive.
    kxtest::runFor(50);
    EXPECT_EQ(storedStyle().timeOffsetSec, -1);

    press(QStringLiteral("stepper-timeOffset-pick-0"));
    ASSERT_TRUE(kxtest::runUntil([&] { return storedStyle().timeOffsetSec == 0; }));
    press(QStringLiteral("stepper-timeOffset-increase"));
    // The comparison is exact, so the steps must store precisely the doubles that 0.05 and 0.1
    // stand for, without leftover digits from adding.
    ASSERT_TRUE(kxtest::runUntil([&] { return storedStyle().timeOffsetSec == 0.05; }));
    press(QStringLiteral("stepper-timeOffset-increase"));
    ASSERT_TRUE(kxtest::runUntil([&] { return storedStyle().timeOffsetSec == 0.1; }));
    fixture->settle();
    EXPECT_EQ(item(QStringLiteral("stepper-timeOffset-value"))->property("text").toString(), QStringLiteral("+0,1 s"));

    // "Nhỏ" means small and sets 16, the lower end of the range, so the decrease that follows has
    // nowhere to go.
    press(QStringLiteral("stepper-fontSize-pick-Nhỏ"));
    ASSERT_TRUE(kxtest::runUntil([&] { return storedStyle().fontSize == 16; }));
    press(QStringLiteral("stepper-fontSize-decrease"));
    kxtest::runFor(50);
    EXPECT_EQ(storedStyle().fontSize, 16);
    fixture->settle();
    EXPECT_EQ(item(QStringLiteral("stepper-fontSize-value"))->property("text").toString(), QStringLiteral("16 px"));
}

TEST_F(SubtitleViews, AnUnlistedFontIsListedLastAndShown) {
    start(QStringLiteral(R"({"fontFamily":"Tahoma"})"));
    load();
    QQuickItem* dropdown = item(QStringLiteral("subtitle-font-dropdown"));
    ASSERT_NE(dropdown, nullptr);
    // Seven offered fonts and the stored one make eight, with Tahoma at the last index, 7.
    EXPECT_EQ(dropdown->property("count").toInt(), 8);
    EXPECT_EQ(dropdown->property("currentIndex").toInt(), 7);
    EXPECT_EQ(dropdown->property("currentText").toString(), QStringLiteral("Tahoma"));

    // Raises the signal a choice from the list would give, without opening the popup. Index 3 is
    // Times New Roman.
    QMetaObject::invokeMethod(dropdown, "activated", Q_ARG(int, 3));
    ASSERT_TRUE(kxtest::runUntil([&] { return storedStyle().fontFamily == QStringLiteral("Times New Roman"); }));
    fixture->settle();
    // The extra entry exists only while it is the current font, so choosing an offered one brings
    // the list back to seven.
    EXPECT_EQ(dropdown->property("count").toInt(), 7);
    EXPECT_EQ(dropdown->property("currentText").toString(), QStringLiteral("Times New Roman"));
}

TEST_F(SubtitleViews, ResetRemovesTheStoredStyle) {
    start(QStringLiteral(R"({"fontSize":40,"color":"#6BD34E"})"));
    load();
    EXPECT_EQ(item(QStringLiteral("stepper-fontSize-value"))->property("text").toString(), QStringLiteral("40 px"));
    press(QStringLiteral("subtitle-reset"));
    EXPECT_EQ(published(), SubtitleStyle());
    // The row must be gone and not filled with defaults, so this asks for the row itself;
    // storedStyle() would give the same answer in both cases.
    ASSERT_TRUE(kxtest::runUntil([&] { return !stored().has_value(); }));
    fixture->settle();
    EXPECT_EQ(item(QStringLiteral("stepper-fontSize-value"))->property("text").toString(), QStringLiteral("72 px"));
}

// Follows the two stored flags: info-only sets infoOnly, off clears show, and full sets show and
// clears infoOnly. Each step is waited for in the database before the view is checked.
TEST_F(SubtitleViews, ModesSaveAndDecideTheEditorAndThePreview) {
    start(std::nullopt);
    load();
    press(QStringLiteral("subtitle-mode-infoOnly"));
    ASSERT_TRUE(kxtest::runUntil([&] { return storedStyle().infoOnly; }));
    fixture->settle();
    EXPECT_TRUE(shown(QStringLiteral("subtitle-info-only-note")));
    EXPECT_FALSE(shown(QStringLiteral("subtitle-editor")));
    EXPECT_FALSE(shown(QStringLiteral("subtitle-preview"))) << "info-only keeps the episode's look";

    press(QStringLiteral("subtitle-mode-off"));
    ASSERT_TRUE(kxtest::runUntil([&] { return !storedStyle().show; }));
    fixture->settle();
    // Switching off leaves the info-only flag as it was, yet the view follows off: the note goes
    // away and that button is the selected one.
    EXPECT_TRUE(storedStyle().infoOnly);
    EXPECT_FALSE(shown(QStringLiteral("subtitle-editor")));
    EXPECT_FALSE(shown(QStringLiteral("subtitle-preview")));
    EXPECT_FALSE(shown(QStringLiteral("subtitle-info-only-note")));
    EXPECT_TRUE(kxtest::attached(item(QStringLiteral("subtitle-mode-off")), "Accessible.selected").toBool());

    press(QStringLiteral("subtitle-mode-full"));
    ASSERT_TRUE(kxtest::runUntil([&] { return storedStyle().show && !storedStyle().infoOnly; }));
    fixture->settle();
    EXPECT_TRUE(shown(QStringLiteral("subtitle-editor")));
    EXPECT_TRUE(shown(QStringLiteral("subtitle-preview")));
}

TEST_F(SubtitleViews, WithoutASeparateSubtitleInfoOnlyIsNotOffered) {
    // The stored mode is the very one this episode can't offer, so the panel has to fall back
    // without being asked.
    start(SubtitleStyle().withSubtitleMode(SubtitleMode::infoOnly).toJsonText());
    load({{QStringLiteral("separateSubtitle"), false}});
    EXPECT_TRUE(shown(QStringLiteral("subtitle-mode-full")));
    EXPECT_TRUE(shown(QStringLiteral("subtitle-mode-off")));
    // The button is not created at all, where a hidden one would still be found.
    EXPECT_EQ(item(QStringLiteral("subtitle-mode-infoOnly")), nullptr);
    EXPECT_TRUE(kxtest::attached(item(QStringLiteral("subtitle-mode-full")), "Accessible.selected").toBool());
    QQuickItem* note = item(QStringLiteral("subtitle-info-only-unavailable"));
    ASSERT_NE(note, nullptr);
    // The text tells the viewer that this episode has only embedded subtitles and therefore no
    // info-only level.
    EXPECT_EQ(note->property("text").toString(),
              QStringLiteral("Tập này chỉ có phụ đề nhúng nên không có mức \"Chỉ thông tin\"."));
    EXPECT_TRUE(shown(QStringLiteral("subtitle-editor")));
    EXPECT_TRUE(shown(QStringLiteral("subtitle-preview"))) << "the saved info-only flag does not apply here";
    saveShot(QStringLiteral("subtitle-panel-embedded.png"));
}

TEST_F(SubtitleViews, AnUnstylableSubtitleShowsTheMkvNoteAndTheDefaultPreview) {
    // Both stored values differ from the defaults, so using them in the preview by mistake would
    // show.
    start(QStringLiteral(R"({"fontSize":30,"color":"#7FD3FF"})"));
    load({{QStringLiteral("styleable"), false}});
    EXPECT_TRUE(shown(QStringLiteral("subtitle-mkv-note")));
    EXPECT_FALSE(shown(QStringLiteral("subtitle-editor")));
    EXPECT_FALSE(shown(QStringLiteral("subtitle-done")));
    EXPECT_TRUE(shown(QStringLiteral("subtitle-preview-original-note")));
    // Says that the episode's original subtitles may look different from the sample.
    EXPECT_EQ(item(QStringLiteral("subtitle-preview-original-note"))->property("text").toString(),
              QStringLiteral("Phụ đề gốc của tập có thể khác mẫu"));
    QQuickItem* line = item(QStringLiteral("subtitle-preview"));
    ASSERT_TRUE(line && line->isVisible());
    EXPECT_EQ(line->property("color").value<QColor>(), QColor(0xFF, 0xFF, 0xFF)) << "the default look";
    // The default size of 72 gives 52.33 and is cut to whole pixels; the stored 30 would give
    // about 22.
    EXPECT_EQ(line->property("font").value<QFont>().pixelSize(), 52);
    saveShot(QStringLiteral("subtitle-panel-mkv.png"));
}

TEST_F(SubtitleViews, ThePreviewDrawsTheStyleOverTheVideo) {
    start(std::nullopt);
    // Without the panel the view holds just the preview, which is also what the screenshot should
    // show.
    load({{QStringLiteral("showPanel"), false}});
    QQuickItem* overlay = item(QStringLiteral("overlay"));
    // The overlay lies over the video, so it must let clicks through and keep out of a screen
    // reader's way.
    EXPECT_FALSE(overlay->isEnabled()) << "takes no input";
    EXPECT_TRUE(kxtest::attached(overlay, "Accessible.ignored").toBool());
    QQuickItem* line = item(QStringLiteral("subtitle-preview"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->property("text").toString(), QStringLiteral("Ta nhất định sẽ quay lại đây!"));
    EXPECT_TRUE(kxtest::attached(line, "Accessible.ignored").toBool());
    const QFont font = line->property("font").value<QFont>();
    EXPECT_EQ(font.family(), QStringLiteral("BeVietnamPro")) << "the subtitle face is not on this machine";
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.pixelSize(), 52);
    // The outline is drawn as copies of the text, one for each of the sixteen points of the shadow
    // ring.
    EXPECT_EQ(item(QStringLiteral("subtitle-preview-shadows"))->property("count").toInt(), 16);
    // The text block's bottom sits 11% of the height above the bottom.
    QQuickItem* box = item(QStringLiteral("subtitle-preview-box"));
    const qreal bottom = box->mapToScene(QPointF(0, box->height())).y();
    // 11% of 1080 is 118.8; the tolerance of 1 leaves room for whole-pixel placement.
    EXPECT_NEAR(1080 - bottom, 0.11 * 1080, 1);
    EXPECT_EQ(box->property("color").value<QColor>().alpha(), 0);
    saveShot(QStringLiteral("subtitle-preview-1080p.png"));
}

TEST_F(SubtitleViews, AStoredBackgroundOpacityDrawsABoxWithoutOutline) {
    // The outline width of 10 is there to be ignored: once the background has opacity, the box
    // replaces the outline.
    start(QStringLiteral(R"({"backgroundOpacity":0.5,"outlineWidth":10})"));
    load({{QStringLiteral("showPanel"), false}});
    QQuickItem* box = item(QStringLiteral("subtitle-preview-box"));
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->property("color").value<QColor>().alphaF(), 0.5, 0.01);
    EXPECT_EQ(item(QStringLiteral("subtitle-preview-shadows"))->property("count").toInt(), 0);
    // The box uses the fixed padding of 4 at this height and not the stored width of 10.
    EXPECT_DOUBLE_EQ(box->property("padding").toReal(), 4);
    const qreal bottom = box->mapToScene(QPointF(0, box->height())).y();
    // The padding reaches below the text, so the box ends 4 lower than the text does: 118.8 - 4 =
    // 114.8 from the bottom.
    EXPECT_NEAR(1080 - bottom, 0.11 * 1080 - 4, 1);
    saveShot(QStringLiteral("subtitle-preview-box.png"));
}

// Runs two devices one after the other; the second start() takes down the first view, database and
// container before making its own.
TEST_F(SubtitleViews, TvAndPhoneLayoutsKeepThePanel) {
    start(std::nullopt, DeviceKind::tv);
    load({}, QSize(1920, 1080));
    // The layout is an enum that QML hands over as a number, so it is compared as an int.
    EXPECT_EQ(item(QStringLiteral("panel"))->property("layout").toInt(), int(AppLayout::tv));
    EXPECT_TRUE(shown(QStringLiteral("subtitle-editor")));
    saveShot(QStringLiteral("subtitle-panel-tv.png"));

    start(std::nullopt);
    load({}, QSize(700, 760));
    // The device is a desktop here, so the phone layout comes from the narrow window and not from
    // the kind of device.
    EXPECT_EQ(item(QStringLiteral("panel"))->property("layout").toInt(), int(AppLayout::phone));
    // Even in this layout the panel keeps its width of 420, since the window of 700 has room for
    // it.
    EXPECT_EQ(item(QStringLiteral("panel"))->width(), 420);
    EXPECT_TRUE(shown(QStringLiteral("subtitle-editor")));
    saveShot(QStringLiteral("subtitle-panel-phone.png"));
}

}  // namespace

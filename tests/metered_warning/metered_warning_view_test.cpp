/*
 * Drives the real warning forms through a QML page: phone sheet, desktop box and TV form.
 * MeteredViewPage joins a device with its own container to a sample page, starts a question as a
 * coroutine and stores the result when it arrives. The usual order is ask, waitForForm, click or
 * press a key, waitForAnswer, then answer. Suppression and settings stay in the page's container,
 * so questions asked one after another on the same page affect each other. The last test checks
 * MeteredWarningFormItem directly, without a window.
 */
#include "../storage/storage_fixture.h"
#include "core/netquality/network_info_providers.h"
#include "device_scope.h"
#include "services/settings/app_settings.h"
#include "services/metered_warning/metered_warning_form_item.h"
#include "services/metered_warning/metered_warning_model.h"
#include "services/metered_warning/metered_warning_prompt.h"
#include "services/metered_warning/metered_warning_rules.h"
#include "services/metered_warning/tv_metered_warning_item.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "qml_view_fixture.h"
#include "qt_printers.h"
#include "test_support.h"
#include "steady_network.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <stdexcept>
#include <variant>

namespace {

using kx::DeviceKind;
using kx::MeteredChoice;
using kx::MeteredDecision;
using kx::NetKind;
using kx::NetworkInfo;

// Not yet answered, answered with a decision, or answered with none.
struct MeteredViewPending {};
using MeteredViewAnswer = std::variant<MeteredViewPending, std::optional<MeteredDecision>>;

// A watch page on a device over a network, and the question asked over it.
class MeteredViewPage {
public:
    // The device scope is built before the view, so the container with its replaced network and
    // folders is in place when the QML loads. The asker takes the focus only after a successful
    // load, since there is no such item otherwise.
    MeteredViewPage(const kx::DatabaseFolders& folders, DeviceKind device, QSize size, NetworkInfo network)
        : m_device(device, false,
                   {kx::databaseFoldersProvider.overrideWithValue(folders),
                    kx::networkInfoSourceProvider.overrideWithValue(
                        std::shared_ptr<kx::NetworkInfoSource>(std::make_shared<kxtest::SteadyNetwork>(network)))}),
          m_fixture(size) {
        m_loaded = m_fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("MeteredWarningSample.qml")));
        if (m_loaded)
            asker()->forceActiveFocus();
    }

    // To be asserted first in a test, because asker() relies on the loaded page.
    bool loaded() const { return m_loaded; }
    kxtest::QmlViewFixture& fixture() { return m_fixture; }
    kx::ProviderContainer& container() { return m_device.container(); }
    QQuickItem* asker() { return m_fixture.find(QStringLiteral("asker")); }
    bool suppressed() { return container().read(kx::meteredWarnSuppressedProvider); }

    template <typename T>
    void setSetting(const kx::SettingKey<T>& key, T value) {
        kxtest::await(container().notifier(kx::appSettingsProvider).set(key, value));
    }

    // The question is asked on behalf of the asker item, which ties it to the page's window.
    void ask(kx::MeteredPromptInput input) { start(kx::showMeteredWarning(asker(), container(), std::move(input))); }
    void askTv(kx::TvMeteredPromptInput input) {
        start(kx::showTvMeteredWarning(asker(), container(), std::move(input)));
    }

    // The form is on screen, its opening played.
    bool waitForForm() {
        // The content's visual parent is the popup's internal item, and that item's QObject parent
        // is the popup itself. Its "opened" property turns true only when the opening transition
        // is over, so clicks after this hit items at their final positions.
        const bool shown = kxtest::runUntil([this] {
            QQuickItem* content = inWindow("metered-popup-content");
            QObject* popup = content && content->parentItem() ? content->parentItem()->parent() : nullptr;
            return popup && popup->property("opened").toBool();
        });
        if (shown)
            m_fixture.settle();
        return shown;
    }
    bool waitForAnswer() {
        // The state to wait for is "no longer pending" and not "has a decision", because a
        // dismissed form answers with an empty optional.
        return kxtest::runUntil([this] { return !std::holds_alternative<MeteredViewPending>(m_answer); }, 3000);
    }
    // Call this only after waitForAnswer has succeeded: std::get throws while the answer is still
    // pending.
    std::optional<MeteredDecision> answer() const { return std::get<std::optional<MeteredDecision>>(m_answer); }

    // Popups live in the window's overlay, outside the page.
    QQuickItem* inWindow(const char* name) {
        // Walks the item tree breadth first from the window's root, so the match nearest the root
        // wins. Hidden items are passed over, which lets a null result mean "not shown" as well as
        // "not there".
        QList<QQuickItem*> pending{m_fixture.view().contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->objectName() == QLatin1String(name) && item->isVisible())
                return item;
            pending += item->childItems();
        }
        return nullptr;
    }
    void clickAt(QPointF scenePoint) {
        // Scene coordinates are the same as window coordinates here, so the point only needs
        // rounding.
        QTest::mouseClick(&m_fixture.view(), Qt::LeftButton, {}, scenePoint.toPoint());
    }
    void click(const char* name) {
        QQuickItem* item = inWindow(name);
        // A failed assertion leaves just this function; the test itself goes on and fails again at
        // its next check.
        ASSERT_NE(item, nullptr) << name;
        clickAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
        // Gives the page time to react, so that a following read sees the state after the click.
        m_fixture.settle();
    }
    // Collects the text of all visible items with the name, in the same breadth-first order as
    // inWindow. Callers use value(0), which gives an empty string when nothing matched.
    QStringList texts(const char* name) {
        QStringList out;
        QList<QQuickItem*> pending{m_fixture.view().contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (item->objectName() == QLatin1String(name) && item->isVisible())
                out << item->property("text").toString();
            pending += item->childItems();
        }
        return out;
    }

private:
    void start(QCoro::Task<std::optional<MeteredDecision>> task) {
        // The reset comes before the spawn, because a question that is not due may be answered
        // during the spawn and would be wiped by a later reset. It also keeps an earlier answer
        // from passing for the new one.
        m_answer = MeteredViewPending{};
        // The callback writes into this object, so a question should be finished before the page
        // goes. An exception leaves the answer pending, and waitForAnswer then returns false.
        kx::spawn(std::move(task), [this](std::optional<MeteredDecision> answer) { m_answer = answer; },
                  [](std::exception_ptr) {});
    }

    // Members are destroyed in reverse order, so the view goes before the container that its items
    // may still use.
    kxtest::DeviceScope m_device;
    kxtest::QmlViewFixture m_fixture;
    bool m_loaded = false;
    MeteredViewAnswer m_answer = MeteredViewPending{};
};

class MeteredWarningView : public kxtest::StorageTest {};

// 900 of 1500 s are left, so a resuming form shows 540,000,000 bytes and a restarting one the full
// 900,000,000.
const kx::MeteredPromptInput meteredViewResuming{.durationSec = 1500,
                                                 .episodeLabel = QStringLiteral("Tập 5"),
                                                 .resumeSec = 600,
                                                 .sizeBytes = 900'000'000};

TEST_F(MeteredWarningView, PhoneSheetResumesOrRestartsAndRecordsOnlyWhatIsAsked) {
    MeteredViewPage page(folders, DeviceKind::phone, QSize(390, 844), NetworkInfo{NetKind::cellular, true});
    ASSERT_TRUE(page.loaded()) << page.fixture().errors().toStdString();
    page.ask(meteredViewResuming);
    ASSERT_TRUE(page.waitForForm());
    // The drag handle belongs to the phone sheet; the desktop test below checks that the box has
    // none.
    EXPECT_NE(page.inWindow("metered-handle"), nullptr);
    EXPECT_NE(page.inWindow("metered-mode-resume"), nullptr);
    EXPECT_EQ(page.texts("metered-stat-value").value(0), kx::sizeText(540'000'000));
    // Watch has the focus from the start, so a single key press is enough to go on.
    EXPECT_TRUE(page.inWindow("metered-watch")->hasActiveFocus());
    page.fixture().grab(QStringLiteral("metered_sheet_phone.png"));

    // "Xem từ đầu" switches the first tile to the whole episode and restarts any choice.
    page.click("metered-mode-restart");
    EXPECT_EQ(page.texts("metered-stat-value").value(0), kx::sizeText(900'000'000));
    page.click("metered-later");
    ASSERT_TRUE(page.waitForAnswer());
    // The restart flag comes along with every choice, not just with watch, so a later download
    // also knows about it.
    EXPECT_EQ(page.answer(), (MeteredDecision{MeteredChoice::later, true}));
    EXPECT_FALSE(page.suppressed());

    // A fresh form starts resuming; watch without the check asks again next time.
    page.ask(meteredViewResuming);
    ASSERT_TRUE(page.waitForForm());
    // The restart picked in the form before is not remembered: the first tile is back to the
    // remaining part.
    EXPECT_EQ(page.texts("metered-stat-value").value(0), kx::sizeText(540'000'000));
    page.click("metered-watch");
    ASSERT_TRUE(page.waitForAnswer());
    EXPECT_EQ(page.answer(), (MeteredDecision{MeteredChoice::watch, false}));
    // The mode is still the default one, where a watch without the check silences nothing.
    EXPECT_FALSE(page.suppressed());

    // With the check, watch suppresses the run: the next question answers at once.
    page.ask(meteredViewResuming);
    ASSERT_TRUE(page.waitForForm());
    page.click("metered-dont-ask");
    page.click("metered-watch");
    ASSERT_TRUE(page.waitForAnswer());
    EXPECT_TRUE(page.suppressed());
    page.ask(meteredViewResuming);
    // No waitForForm here: the suppressed question ends without opening anything.
    ASSERT_TRUE(page.waitForAnswer());
    EXPECT_EQ(page.answer(), MeteredDecision::noQuestion());
    EXPECT_EQ(page.inWindow("metered-popup-content"), nullptr);
}

TEST_F(MeteredWarningView, DesktopBoxButtonsGiveTheirChoices) {
    MeteredViewPage page(folders, DeviceKind::desktop, QSize(1280, 800), NetworkInfo{NetKind::wifi, true});
    ASSERT_TRUE(page.loaded()) << page.fixture().errors().toStdString();
    // There is no resumeSec, so the choice between resuming and restarting must not appear.
    const kx::MeteredPromptInput input{.durationSec = 1440,
                                       .episodeLabel = QStringLiteral("Tập 5"),
                                       .lighterBytes = 400'000'000,
                                       .sizeBytes = 2'000'000'000};
    page.ask(input);
    ASSERT_TRUE(page.waitForForm());
    QQuickItem* dialog = page.inWindow("metered-dialog");
    EXPECT_EQ(dialog->width(), 620);
    EXPECT_EQ(page.inWindow("metered-handle"), nullptr);
    EXPECT_EQ(page.inWindow("metered-mode-resume"), nullptr);
    EXPECT_TRUE(page.inWindow("metered-box-watch")->hasActiveFocus());
    page.fixture().grab(QStringLiteral("metered_box_desktop.png"));

    // Ticking the check and choosing lighter suppresses nothing.
    page.click("metered-dont-ask");
    page.click("metered-box-lighter");
    ASSERT_TRUE(page.waitForAnswer());
    // The check had been ticked, yet the answer does not carry it; it matters only together with
    // watch.
    EXPECT_EQ(page.answer(), (MeteredDecision{MeteredChoice::lighter, false}));
    EXPECT_FALSE(page.suppressed());

    page.ask(input);
    ASSERT_TRUE(page.waitForForm());
    page.click("metered-cancel");
    ASSERT_TRUE(page.waitForAnswer());
    // Cancel gives an empty answer, which differs from noQuestion(): the viewer was asked and
    // chose nothing.
    EXPECT_EQ(page.answer(), std::nullopt);

    // Once per launch: the first watch suppresses, without the check; Enter is watch.
    page.setSetting(kx::SettingKeys::meteredAskAgain, kx::MeteredAskAgain::everyLaunch);
    page.ask(input);
    ASSERT_TRUE(page.waitForForm());
    // Return reaches the watch button because it holds the focus when the form opens.
    QTest::keyClick(&page.fixture().view(), Qt::Key_Return);
    ASSERT_TRUE(page.waitForAnswer());
    EXPECT_EQ(page.answer(), (MeteredDecision{MeteredChoice::watch, false}));
    EXPECT_TRUE(page.suppressed());
}

TEST_F(MeteredWarningView, DismissingGivesNoAnswerAndRecordsNothing) {
    enum class Way { escape, outside, dragDown };
    for (Way way : {Way::escape, Way::outside, Way::dragDown}) {
        SCOPED_TRACE(int(way));
        // Only the sheet has a handle to drag, so that way runs on a phone and the other two on a
        // desktop.
        const bool phone = way == Way::dragDown;
        MeteredViewPage page(folders, phone ? DeviceKind::phone : DeviceKind::desktop,
                             phone ? QSize(390, 844) : QSize(1280, 800), NetworkInfo{NetKind::cellular, true});
        ASSERT_TRUE(page.loaded()) << page.fixture().errors().toStdString();
        // Once per launch: a watch would have suppressed.
        page.setSetting(kx::SettingKeys::meteredAskAgain, kx::MeteredAskAgain::everyLaunch);
        page.ask(meteredViewResuming);
        ASSERT_TRUE(page.waitForForm());
        switch (way) {
        case Way::escape: QTest::keyClick(&page.fixture().view(), Qt::Key_Escape); break;
        // A point near the bottom left corner of the 1280×800 window, away from the box.
        case Way::outside: page.clickAt(QPointF(20, 780)); break;
        case Way::dragDown: {
            QQuickItem* handle = page.inWindow("metered-handle");
            // Two pixels below the top edge of the handle, in the middle of its width.
            const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, 2)).toPoint();
            QWindow* window = &page.fixture().view();
            QTest::mousePress(window, Qt::LeftButton, {}, start);
            // The drag goes in steps of 8 pixels, 10 ms apart, like a moving finger; one single
            // jump might not be taken for a drag. The last step is at 496 and the release at 500.
            for (int dy = 8; dy <= 500; dy += 8)
                QTest::mouseMove(window, start + QPoint(0, dy), 10);
            QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(0, 500), 10);
            break;
        }
        }
        ASSERT_TRUE(page.waitForAnswer());
        EXPECT_EQ(page.answer(), std::nullopt);
        EXPECT_FALSE(page.suppressed());
    }
}

TEST_F(MeteredWarningView, TvFormRowsAndChoices) {
    {
        MeteredViewPage page(folders, DeviceKind::tv, QSize(1280, 720), NetworkInfo{NetKind::wifi, true});
        ASSERT_TRUE(page.loaded()) << page.fixture().errors().toStdString();
        // With allowDownload left at its default the later button is there, which makes four
        // buttons together with lighter.
        page.askTv({.episodeLabel = QStringLiteral("Tập 5"),
                    .sizeBytes = 2'000'000'000,
                    .durationSec = 1440,
                    .lighterBytes = 400'000'000});
        ASSERT_TRUE(page.waitForForm());
        QQuickItem* watch = page.inWindow("tv-metered-watch");
        QQuickItem* lighter = page.inWindow("tv-metered-lighter");
        QQuickItem* later = page.inWindow("tv-metered-later");
        QQuickItem* cancel = page.inWindow("tv-metered-cancel");
        // Checked together before the geometry below uses these pointers.
        ASSERT_TRUE(watch && lighter && later && cancel);
        EXPECT_TRUE(watch->hasActiveFocus());
        // With a lighter label, later and cancel go to a second row, left-aligned, 14 apart.
        const QPointF watchAt = watch->mapToScene(QPointF(0, 0));
        EXPECT_NEAR(lighter->mapToScene(QPointF(0, 0)).y(), watchAt.y(), 0.5);
        EXPECT_GT(later->mapToScene(QPointF(0, 0)).y(), watchAt.y() + watch->height());
        EXPECT_NEAR(later->mapToScene(QPointF(0, 0)).x(), watchAt.x(), 0.5);
        // The gap runs from the right edge of watch to the left edge of lighter. Half a pixel of
        // tolerance allows for fractional positions.
        EXPECT_NEAR(lighter->mapToScene(QPointF(0, 0)).x() - watch->mapToScene(QPointF(watch->width(), 0)).x(), 14,
                    0.5);
        EXPECT_EQ(later->property("label").toString(), QStringLiteral("Tải về khi có Wi-Fi"));
        page.fixture().grab(QStringLiteral("metered_tv_lighter.png"));
        page.click("tv-metered-later");
        ASSERT_TRUE(page.waitForAnswer());
        // No resume point was given, so there is nothing to restart and the flag stays false.
        EXPECT_EQ(page.answer(), (MeteredDecision{MeteredChoice::later, false}));
        // The TV callers record; the form itself does not.
        page.setSetting(kx::SettingKeys::meteredAskAgain, kx::MeteredAskAgain::everyLaunch);
        page.askTv({.episodeLabel = QStringLiteral("Tập 5"), .sizeBytes = 2'000'000'000});
        ASSERT_TRUE(page.waitForForm());
        QTest::keyClick(&page.fixture().view(), Qt::Key_Return);
        ASSERT_TRUE(page.waitForAnswer());
        EXPECT_EQ(page.answer(), (MeteredDecision{MeteredChoice::watch, false}));
        // The same mode and key press suppress on the desktop box, because that prompt records its
        // own answer. Here the caller still has to pass the answer to recordMeteredDecision.
        EXPECT_FALSE(page.suppressed());
    }
    {
        // No download, no lighter variant, sizes unknown.
        MeteredViewPage page(folders, DeviceKind::tv, QSize(1280, 720), NetworkInfo{NetKind::cellular, true});
        ASSERT_TRUE(page.loaded()) << page.fixture().errors().toStdString();
        page.askTv({.sizeBytes = std::nullopt, .allowDownload = false, .heaviestLabel = QStringLiteral("Full HD")});
        ASSERT_TRUE(page.waitForForm());
        EXPECT_EQ(page.inWindow("tv-metered-later"), nullptr);
        EXPECT_EQ(page.inWindow("tv-metered-lighter"), nullptr);
        QQuickItem* watch = page.inWindow("tv-metered-watch");
        QQuickItem* cancel = page.inWindow("tv-metered-cancel");
        ASSERT_TRUE(watch && cancel);
        // With only two buttons left, cancel moves up to the same row as watch.
        EXPECT_NEAR(cancel->mapToScene(QPointF(0, 0)).y(), watch->mapToScene(QPointF(0, 0)).y(), 0.5);
        // The body names the label that was passed in, and gives no amount since the size is
        // unknown.
        EXPECT_EQ(page.texts("tv-metered-body").value(0),
                  QStringLiteral("Phim chỉ có bản Full HD gốc. Xem phim bản Full HD tốn nhiều dữ liệu."));
        page.fixture().grab(QStringLiteral("metered_tv_no_download_unknown.png"));
        page.click("tv-metered-cancel");
        ASSERT_TRUE(page.waitForAnswer());
        EXPECT_EQ(page.answer(), std::nullopt);
    }
}

TEST_F(MeteredWarningView, SizesUnknownOnTheDesktopBox) {
    MeteredViewPage page(folders, DeviceKind::desktop, QSize(1280, 800), NetworkInfo{NetKind::other, true});
    ASSERT_TRUE(page.loaded()) << page.fixture().errors().toStdString();
    page.ask({});
    ASSERT_TRUE(page.waitForForm());
    // Comparing the whole list also fixes the number of tiles at two, each with the wording for an
    // unknown size.
    EXPECT_EQ(page.texts("metered-stat-value"), (QStringList{QStringLiteral("Chưa rõ"), QStringLiteral("Chưa rõ")}));
    page.fixture().grab(QStringLiteral("metered_box_unknown_sizes.png"));
    // Closing the form ends the question before the page is destroyed, which the answer callback
    // relies on.
    QTest::keyClick(&page.fixture().view(), Qt::Key_Escape);
    ASSERT_TRUE(page.waitForAnswer());
}

TEST_F(MeteredWarningView, NoQuestionWhenOffOrUnmeteredAndNoneWithoutAPage) {
    {
        // A question due, but the page is not on screen: no answer.
        kxtest::DeviceScope device(DeviceKind::desktop, false,
                                   {kx::databaseFoldersProvider.overrideWithValue(folders),
                                    kx::networkInfoSourceProvider.overrideWithValue(std::shared_ptr<kx::NetworkInfoSource>(
                                        std::make_shared<kxtest::SteadyNetwork>(NetworkInfo{NetKind::cellular, true})))});
        // An item without a window has nowhere to open a form.
        QQuickItem loose;
        // The result is empty rather than noQuestion(), so a question that was due but could not
        // be shown is not taken for a watch.
        EXPECT_EQ(kxtest::await(kx::showMeteredWarning(&loose, device.container(), {})), std::nullopt);
    }
    {
        MeteredViewPage page(folders, DeviceKind::desktop, QSize(800, 600), NetworkInfo{NetKind::cellular, true});
        ASSERT_TRUE(page.loaded()) << page.fixture().errors().toStdString();
        page.setSetting(kx::SettingKeys::meteredWarning, false);
        page.ask(meteredViewResuming);
        ASSERT_TRUE(page.waitForAnswer());
        EXPECT_EQ(page.answer(), MeteredDecision::noQuestion());
        // The TV prompt asks the same rule first, whatever the device, so the switched-off setting
        // silences it too.
        page.askTv({});
        ASSERT_TRUE(page.waitForAnswer());
        EXPECT_EQ(page.answer(), MeteredDecision::noQuestion());
        EXPECT_EQ(page.inWindow("metered-popup-content"), nullptr);
    }
    {
        MeteredViewPage page(folders, DeviceKind::desktop, QSize(800, 600), NetworkInfo{NetKind::wifi, false});
        ASSERT_TRUE(page.loaded()) << page.fixture().errors().toStdString();
        page.ask(meteredViewResuming);
        ASSERT_TRUE(page.waitForAnswer());
        // The setting is on here, so the network alone makes the question needless.
        EXPECT_EQ(page.answer(), MeteredDecision::noQuestion());
    }
}

TEST(MeteredWarningFormItem, FlagsTilesAndDecisions) {
    kx::MeteredWarningInput input;
    input.durationSec = 1500;
    input.resumeSec = 600;
    input.sizeBytes = 900'000'000;
    input.info = NetworkInfo{NetKind::cellular, true};
    input.layout = kx::AppLayout::phone;
    // The item is built straight from a model, which tests its flags without QML or a container.
    kx::MeteredWarningFormItem form(kx::MeteredWarningModel::build(input), true);
    EXPECT_TRUE(form.hasResumePoint());
    EXPECT_EQ(form.tiles().value(0).toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Còn lại 15 phút"));
    form.setRestart(true);
    // Only the first tile follows the restart flag: it changes from the remaining part to the
    // whole episode.
    EXPECT_EQ(form.tiles().value(0).toMap().value(QStringLiteral("label")).toString(), QStringLiteral("Cả tập"));
    // Once set, restart applies to all three choices.
    for (auto choice : {kx::MeteredWarningFormItem::Watch, kx::MeteredWarningFormItem::Lighter,
                        kx::MeteredWarningFormItem::Later})
        EXPECT_TRUE(form.decisionFor(choice).restart);
    EXPECT_EQ(form.decisionFor(kx::MeteredWarningFormItem::Later).choice, MeteredChoice::later);

    input.resumeSec.reset();
    // A new form is needed because the first one was built from a model that had a resume point.
    kx::MeteredWarningFormItem fresh(kx::MeteredWarningModel::build(input), true);
    fresh.setRestart(true);  // no resume point: stays false
    EXPECT_FALSE(fresh.decisionFor(kx::MeteredWarningFormItem::Watch).restart);
}

}  // namespace

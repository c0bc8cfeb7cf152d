// The TV download controls and the two TV download dialogs as drawn and driven by the
// remote: activation, focus reports, the ring around a row of chips, the card outlined
// for the focused button, and the answer each dialog gives.
#include "features/downloads/tv/tv_download_dialogs.h"

#include "features/downloads/tv/tv_no_space_model.h"
#include "platform/async/spawn.h"

#include "confirm_download_samples.h"
#include "device_scope.h"
#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QQuickItem>

using namespace kx;
using namespace kxtest;

namespace {

// Looks exactly two levels down and returns the visibility of the first ring found there. A chip
// inside a row has its own ring at least three levels below the row, so it is not mistaken for the
// row's. False means either a hidden ring or none at all.
bool ringShown(QQuickItem* around) {
    // The ring is the focus ring item directly inside the control's own KxFocusRing.
    for (QQuickItem* child : around->childItems()) {
        for (QQuickItem* inner : child->childItems()) {
            if (inner->objectName() == QLatin1String("kx-focus-ring"))
                return inner->isVisible();
        }
    }
    return false;
}

// Three places with different verdicts for an episode of 1.2 GB. The internal one keeps 28.8 GB,
// the first drive keeps 2.8 GB and is usable, and the second keeps 0.3 GB, below the reserve, so
// it is blocked. The tests rely on this order: the blocked plan is at index 2.
QList<TvLocationPlan> samplePlans() {
    QList<StorageLocation> places{
        samplePlace(QStringLiteral("internal"), QStringLiteral("Bộ nhớ trong"), QStringLiteral("/tv/offline"), 30 * sampleGb),
        samplePlace(QStringLiteral("sd:/usb"), QStringLiteral("Thẻ nhớ"), QStringLiteral("/usb/offline"), 4 * sampleGb),
        samplePlace(QStringLiteral("sd:/usb2"), QStringLiteral("Thẻ nhớ 2"), QStringLiteral("/usb2/offline"),
                    sampleGb + sampleGb / 2)};
    return planLocations(sampleGb + sampleGb / 5, {}, places);
}

}  // namespace

TEST(TvDownloadControlsView, ActivateOnceReportFocusAndRingARowOfChips) {
    // Declared before the fixture, so the TV device is set when the QML loads and is torn down
    // only after the view is gone.
    DeviceScope tv(DeviceKind::tv);
    QmlViewFixture fixture(QSize(1280, 720));
    ASSERT_TRUE(fixture.load(besideTest(__FILE__, QStringLiteral("TvDownloadControlsHost.qml"))))
        << fixture.errors().toStdString();
    // Key presses and active focus depend on the window being active, so the test stops here if it
    // cannot be activated.
    ASSERT_TRUE(activate(fixture.view()));
    QQuickItem* root = fixture.root();

    // Focusing calls nothing; each of Enter and Space activates once.
    QQuickItem* button = fixture.find(QStringLiteral("dialog-button"));
    button->forceActiveFocus();
    fixture.settle();
    EXPECT_EQ(root->property("dialogPresses").toInt(), 0);
    pressKey(&fixture.view(), Qt::Key_Return);
    EXPECT_EQ(root->property("dialogPresses").toInt(), 1);
    pressKey(&fixture.view(), Qt::Key_Space);
    EXPECT_EQ(root->property("dialogPresses").toInt(), 2);
    EXPECT_TRUE(ringShown(button));
    EXPECT_EQ(accessibleName(button), QStringLiteral("Tải vào bộ nhớ trong"));

    // Focus gained and lost both reach the button's focus report.
    fixture.find(QStringLiteral("dialog-button-2"))->forceActiveFocus();
    // The log holds exactly one gain and one loss. The two key presses in between added nothing,
    // so activating a button does not make it report focus again.
    EXPECT_EQ(root->property("focusLog").toList(), (QVariantList{true, false}));

    QQuickItem* option = fixture.find(QStringLiteral("option-button"));
    option->forceActiveFocus();
    // Qt gives the keypad Enter a key code of its own, separate from Key_Return used above, so
    // handling one does not cover the other.
    pressKey(&fixture.view(), Qt::Key_Enter);
    EXPECT_EQ(root->property("optionPresses").toInt(), 1);

    // The row wears one ring while either chip has focus; the chips wear none.
    QQuickItem* row = fixture.find(QStringLiteral("chip-row"));
    QQuickItem* chipA = fixture.find(QStringLiteral("chip-a"));
    QQuickItem* chipB = fixture.find(QStringLiteral("chip-b"));
    // Focus is still on the option button, so the row has to start without a ring for the next
    // checks to mean anything.
    EXPECT_FALSE(row->property("focusInside").toBool());
    chipA->forceActiveFocus();
    EXPECT_TRUE(row->property("focusInside").toBool());
    EXPECT_TRUE(ringShown(row));
    EXPECT_FALSE(ringShown(chipA));
    pressKey(&fixture.view(), Qt::Key_Space);
    EXPECT_EQ(root->property("chipPresses").toInt(), 1);
    // Focus moves from one chip to the other without leaving the row, so the row's ring has to
    // stay while neither chip shows its own.
    chipB->forceActiveFocus();
    EXPECT_TRUE(ringShown(row));
    EXPECT_FALSE(ringShown(chipB));
    fixture.grab(QStringLiteral("tv-download-controls.png"));
    button->forceActiveFocus();
    EXPECT_FALSE(row->property("focusInside").toBool());
    EXPECT_FALSE(ringShown(row));
    // A focus scope reports active focus while an item inside it holds it, so this also rules out
    // focus left behind somewhere within the row.
    EXPECT_FALSE(row->hasActiveFocus());

    EXPECT_TRUE(fixture.find(QStringLiteral("tv-space-alert-full")));
    EXPECT_TRUE(fixture.find(QStringLiteral("tv-space-alert-low")));
}

// Drives the picker through three endings: choosing a place, pressing the cancel button and
// pressing Back. The same dialogs object and model serve all three, so a closed dialog must leave
// nothing behind that keeps the next one from opening.
TEST(TvDownloadDialogsView, ThePickerOutlinesTheFocusedPlaceAndAnswersItsPlan) {
    DeviceScope tv(DeviceKind::tv);
    QmlViewFixture fixture(QSize(1280, 720));
    ASSERT_TRUE(fixture.load(besideTest(__FILE__, QStringLiteral("PlainPage.qml")))) << fixture.errors().toStdString();
    ASSERT_TRUE(activate(fixture.view()));
    TvConfirmDownloadModel model;
    model.episodeLabel = QStringLiteral("Tập 5");
    model.subtitle = QStringLiteral("Thư Viện Bí Ẩn · 24 phút · 1080p · Chọn nơi lưu:");
    // Has to equal the size samplePlans uses, since the verdicts in the plans were worked out for
    // that size.
    model.sizeBytes = sampleGb + sampleGb / 5;
    model.plans = samplePlans();
    // Nothing is saved, so the usable place with the most room is preferred. That is the internal
    // one, which is why its button is expected to have focus first.
    model.preferred = preferredPlan(model.plans, std::nullopt, std::nullopt);
    std::shared_ptr<TvDownloadDialogs> dialogs = tv.container().read(tvDownloadDialogsProvider);
    // The outer optional tells whether the dialog has answered at all; the inner one is empty when
    // it was closed without a choice. One level could not tell a cancelled dialog from one still
    // open.
    std::optional<std::optional<TvLocationPlan>> answer;
    // The callback writes to answer by reference, so answer has to outlive the task. The error
    // handler is empty: a failure leaves answer unset and shows up as a failed runUntil below.
    spawn(dialogs->pickLocation(fixture.root(), model),
          [&answer](std::optional<TvLocationPlan> plan) { answer = std::move(plan); }, [](std::exception_ptr) {});
    fixture.settle();

    QQuickWindow& window = fixture.view();
    QQuickItem* internalCard = visibleInWindow(window, QStringLiteral("tv-plan-internal"));
    QQuickItem* usbCard = visibleInWindow(window, QStringLiteral("tv-plan-sd:/usb"));
    ASSERT_TRUE(internalCard && usbCard);
    ASSERT_TRUE(visibleInWindow(window, QStringLiteral("tv-plan-sd:/usb2")));
    // The blocked drive gets a card but no button.
    EXPECT_FALSE(visibleInWindow(window, QStringLiteral("tv-download-to-sd:/usb2")));
    QQuickItem* toInternal = visibleInWindow(window, QStringLiteral("tv-download-to-internal"));
    QQuickItem* toUsb = visibleInWindow(window, QStringLiteral("tv-download-to-sd:/usb"));
    ASSERT_TRUE(toInternal && toUsb);
    EXPECT_TRUE(toInternal->hasActiveFocus());
    // Scene coordinates make the two buttons comparable whatever their parents are. The order on
    // screen follows the order of the plans.
    EXPECT_LT(toInternal->mapToScene({0, 0}).x(), toUsb->mapToScene({0, 0}).x());
    // The focused button's place wears the chosen look, never a second gold outline.
    const auto chosenLook = [](QQuickItem* card) {
        for (QQuickItem* child : card->childItems()) {
            if (child->objectName() == QStringLiteral("kx-selected-look"))
                return child->isVisible();
        }
        return false;
    };
    // The border is a grouped property, reached as an object with its own width. The width is 1 on
    // the focused card whichever card that is, so the chosen look alone marks it.
    const auto outline = [](QQuickItem* card) {
        return card->property("border").value<QObject*>()->property("width").toInt();
    };
    EXPECT_TRUE(chosenLook(internalCard));
    EXPECT_FALSE(chosenLook(usbCard));
    EXPECT_EQ(outline(internalCard), 1);
    fixture.grab(QStringLiteral("tv-confirm-download.png"));

    toUsb->forceActiveFocus();
    fixture.settle();
    EXPECT_TRUE(chosenLook(usbCard));
    EXPECT_FALSE(chosenLook(internalCard));
    EXPECT_EQ(outline(usbCard), 1);
    pressKey(&window, Qt::Key_Return);
    // The answer arrives through the spawned task, not within the key press, so the test has to
    // run the event loop until it is set.
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ((*answer)->location.id, QStringLiteral("sd:/usb"));

    // "Hủy" and Back close it without a plan.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Back)}) {
        // Clears the outer level too. With the previous answer still in place, runUntil would
        // succeed at once and the check would read the old result.
        answer.reset();
        spawn(dialogs->pickLocation(fixture.root(), model),
              [&answer](std::optional<TvLocationPlan> plan) { answer = std::move(plan); }, [](std::exception_ptr) {});
        fixture.settle();
        // Enter acts on whatever has focus, so the cancel button must be focused first. Back is
        // sent with focus still on the preferred place's button and must not choose it.
        if (key == Qt::Key_Return)
            visibleInWindow(window, QStringLiteral("tv-download-cancel"))->forceActiveFocus();
        pressKey(&window, key);
        ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
        EXPECT_FALSE(answer->has_value());
    }
}

// The download was blocked on the second drive, and the dialog lists the ways out in a fixed
// order. The choice comes back as a variant, one type for each kind of answer.
TEST(TvDownloadDialogsView, TheNoSpaceDialogOffersEachKindAndAnswersTheChosenOne) {
    DeviceScope tv(DeviceKind::tv);
    QmlViewFixture fixture(QSize(1280, 720));
    ASSERT_TRUE(fixture.load(besideTest(__FILE__, QStringLiteral("PlainPage.qml")))) << fixture.errors().toStdString();
    ASSERT_TRUE(activate(fixture.view()));
    const QList<TvLocationPlan> plans = samplePlans();
    QList<OfflineItem> records;
    for (int i = 1; i <= 3; ++i) {
        // Each record holds half a GB on the blocked drive and is watched to 96%, so the three
        // together can free 3 x 0.5 = 1.5 GB there, the figure expected in the first label.
        OfflineItem watched = sampleRecord(QStringLiteral("w%1").arg(i), OfflineStatus::completed, QStringLiteral("u1"),
                                           QStringLiteral("/usb2/offline"), sampleGb / 2, sampleGb / 2);
        watched.meta.insert(QStringLiteral("positionSec"), 96);
        watched.meta.insert(QStringLiteral("durationSec"), 100);
        records << watched;
    }
    // The plan that failed, plans[2], is passed beside the full list. Its own place must not be
    // offered as an alternative, so only the internal storage and the first drive appear.
    const TvNoSpaceModel model = TvNoSpaceModel::of(QStringLiteral("Tập 5"), sampleGb + sampleGb / 5, plans[2], plans,
                                                    records, true);
    std::shared_ptr<TvDownloadDialogs> dialogs = tv.container().read(tvDownloadDialogsProvider);
    std::optional<std::optional<TvNoSpaceChoice>> answer;
    spawn(dialogs->noSpace(fixture.root(), model),
          [&answer](std::optional<TvNoSpaceChoice> choice) { answer = std::move(choice); }, [](std::exception_ptr) {});
    fixture.settle();

    QQuickWindow& window = fixture.view();
    QStringList labels;
    // One index more than the four options expected, so an extra option would lengthen the list
    // and fail the comparison. An absent index is skipped.
    for (int i = 0; i < 5; ++i) {
        if (QQuickItem* option = visibleInWindow(window, QStringLiteral("tv-nospace-option-%1").arg(i)))
            labels << accessibleName(option);
    }
    EXPECT_EQ(labels, (QStringList{"Xóa 3 tập đã xem (giải phóng 1,5 GB)", "Lưu vào bộ nhớ trong (còn 30,0 GB)",
                                   "Lưu vào ổ USB / thẻ nhớ (còn 4,0 GB)", "Xem online, không tải"}));
    EXPECT_TRUE(visibleInWindow(window, QStringLiteral("tv-nospace-option-0"))->hasActiveFocus());
    fixture.grab(QStringLiteral("tv-no-space-dialog.png"));

    // Options are numbered from 0 in the order of the labels above, so 2 is the first USB drive.
    visibleInWindow(window, QStringLiteral("tv-nospace-option-2"))->forceActiveFocus();
    pressKey(&window, Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value());
    // The first dereference opens the answer and the second the choice inside it. The type is
    // asserted before std::get, which throws when the variant holds another alternative.
    ASSERT_TRUE(std::holds_alternative<TvUseLocation>(**answer));
    EXPECT_EQ(std::get<TvUseLocation>(**answer).plan.location.id, QStringLiteral("sd:/usb"));
}

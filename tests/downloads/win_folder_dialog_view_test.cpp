// The folder dialog over a window: the app's dark picker, with "Hủy" and "Chọn thư mục
// này" on its buttons; it opens at the nearest existing folder (the app's own download
// folder when none is chosen), moves into a subfolder on a tap, and answers the chosen
// folder or none.
#include "features/downloads/storage_locations.h"
#include "features/downloads/win_download_folder.h"
#include "features/downloads/win_file_ops.h"
#include "platform/async/spawn.h"

#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kx;

namespace {

// Keeps the outcome of one pick. A cancelled pick answers none, which is also the value folder
// starts with, so done is what tells "answered none" from "still open".
struct FolderDialogRun {
    bool done = false;
    std::optional<QString> folder;
};

// Starts the pick and returns without its answer; the callbacks fill run later. They hold run by
// reference, so it has to outlive the pick, and the tests wait for done before they finish with
// it. An exception sets done too and leaves folder at none, so a failed pick ends the wait instead
// of running it out.
void folderDialogStart(const SystemFolderPicker& picker, std::optional<QString> current, FolderDialogRun& run) {
    spawn(
        picker.pick(std::move(current)),
        [&run](std::optional<QString> folder) {
            // The folder goes in before done is raised, so whoever sees done also sees the answer.
            run.folder = std::move(folder);
            run.done = true;
        },
        [&run](std::exception_ptr) { run.done = true; });
}

}  // namespace

TEST(WinFolderDialogView, OpensAtTheNearestExistingFolderAndAnswersTheChoice) {
    QTemporaryDir tmp;
    const QString kept = tmp.filePath(QStringLiteral("Phim"));
    ASSERT_TRUE(QDir().mkpath(kept + QStringLiteral("/Tap moi")));
    kxtest::QmlViewFixture fixture(QSize(1000, 720));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("WinFolderDialogHost.qml"))))
        << fixture.errors().toStdString();
    // The picker is handed no window, yet the dialog is looked up under this view, so the host is
    // loaded and shown before a pick starts.
    fixture.view().show();
    SystemFolderPicker picker(std::make_shared<WinFileOps>());

    FolderDialogRun cancelled;
    // Neither of the last two parts exists and the path ends in a slash, so the dialog has to
    // climb from Phim/o-da-rut/phim/ past both to Phim.
    folderDialogStart(picker, kept + QStringLiteral("/o-da-rut/phim/"), cancelled);
    QObject* dialog = nullptr;
    ASSERT_TRUE(kxtest::runUntil([&] {
        dialog = fixture.view().findChild<QObject*>(QStringLiteral("win-folder-dialog"));
        return dialog != nullptr;
    }));
    EXPECT_EQ(dialog->property("currentFolder").toUrl().toLocalFile(), kept);
    EXPECT_EQ(dialog->property("acceptLabel").toString(), QStringLiteral("Chọn thư mục này"));
    fixture.grab(QStringLiteral("win-folder-dialog.png"));
    QMetaObject::invokeMethod(dialog, "reject");
    ASSERT_TRUE(kxtest::runUntil([&] { return cancelled.done; }));
    EXPECT_EQ(cancelled.folder, std::nullopt);

    FolderDialogRun chosen;
    dialog = nullptr;
    folderDialogStart(picker, kept, chosen);
    ASSERT_TRUE(kxtest::runUntil([&] {
        // The dialog cancelled above may still be in the tree under the same object name, so
        // findChild alone could return the old one. Going through them all and keeping a visible
        // one finds the dialog of this second pick.
        for (QObject* open : fixture.view().findChildren<QObject*>(QStringLiteral("win-folder-dialog"))) {
            if (open->property("visible").toBool())
                dialog = open;
        }
        return dialog != nullptr && dialog->property("visible").toBool();
    }));
    // The selection is set before accept, since accept ends the pick with it. It goes in as a file
    // URL and comes back from the picker as a plain local path.
    dialog->setProperty("selectedFolder", QUrl::fromLocalFile(kept + QStringLiteral("/Tap moi")));
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(kxtest::runUntil([&] { return chosen.done; }));
    EXPECT_EQ(chosen.folder, kept + QStringLiteral("/Tap moi"));
}

// What a person does: the dark picker lists the subfolders, a tap opens one, the confirm
// button answers it; "Hủy" answers none.
TEST(WinFolderDialogView, TheDarkPickerWalksIntoASubfolderAndAnswersIt) {
    QTemporaryDir tmp;
    const QString kept = tmp.filePath(QStringLiteral("Phim"));
    ASSERT_TRUE(QDir().mkpath(kept + QStringLiteral("/Tập mới")));
    ASSERT_TRUE(QDir().mkpath(kept + QStringLiteral("/Cũ")));
    kxtest::QmlViewFixture fixture(QSize(1000, 720));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("WinFolderDialogHost.qml"))))
        << fixture.errors().toStdString();
    fixture.view().show();
    SystemFolderPicker picker(std::make_shared<WinFileOps>());

    // The items shown in the window, the dialog's list rows among them.
    const auto shownItems = [&] {
        // Walks the visual tree breadth first from the content item. It follows childItems, not
        // QObject children, because list rows hang there. A hidden item is dropped together with
        // all below it.
        QList<QQuickItem*> shown;
        QList<QQuickItem*> pending{fixture.view().contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeFirst();
            if (!item->isVisible())
                continue;
            shown << item;
            pending += item->childItems();
        }
        return shown;
    };
    // Gives the first shown item with this object name, or null. Folder rows share one name, so
    // the label, compared with Accessible.name, tells them apart; an empty label accepts whichever
    // comes first.
    const auto shownNamed = [&](const QString& name, const QString& label) -> QQuickItem* {
        for (QQuickItem* item : shownItems()) {
            if (item->objectName() == name &&
                (label.isEmpty() || kxtest::attached(item, "Accessible.name").toString() == label))
                return item;
        }
        return nullptr;
    };
    const auto visibleTexts = [&] {
        QStringList texts;
        for (QQuickItem* item : shownItems()) {
            // The class is matched by name because QQuickText has no public header.
            if (item->inherits("QQuickText"))
                texts << item->property("text").toString();
        }
        return texts;
    };

    FolderDialogRun chosen;
    folderDialogStart(picker, kept, chosen);
    QQuickItem* folder = nullptr;
    // The assignment inside the condition keeps the row that ended the wait, for the tap further
    // down.
    ASSERT_TRUE(kxtest::runUntil([&] { return (folder = shownNamed("kx-folder-dialog-folder", "Tập mới")) != nullptr; }));
    fixture.settle();
    const QStringList texts = visibleTexts();
    EXPECT_TRUE(texts.contains("Hủy")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Chọn thư mục này"));
    EXPECT_TRUE(texts.contains("Cũ"));
    EXPECT_FALSE(texts.contains("Cancel"));
    // Dark, as the app is: the picker's middle is far from white.
    const QImage shot = fixture.shot();
    // The point (500, 360) is the centre of the 1000 by 720 window. qGray runs from 0 for black to
    // 255 for white.
    EXPECT_LT(qGray(shot.pixel(500, 360)), 80);
    fixture.grab(QStringLiteral("folder_picker_dark.png"));

    // Tab walks the picker as it stands on screen: the way up, the folders, then its two
    // buttons, and round to the way up.
    ASSERT_TRUE(kxtest::activate(fixture.view()));
    QQuickItem* up = shownNamed("kx-folder-dialog-up", {});
    ASSERT_NE(up, nullptr);
    up->forceActiveFocus(Qt::TabFocusReason);
    QStringList walked;
    // Five steps make one full round from the way up: two folder rows, cancel, accept, then the
    // way up again.
    for (int step = 0; step < 5; ++step) {
        kxtest::pressKey(&fixture.view(), Qt::Key_Tab);
        fixture.settle();
        QQuickItem* focused = fixture.view().activeFocusItem();
        // A step that leaves nothing focused is noted as "-", so it shows up in the comparison
        // instead of dereferencing null.
        walked << (focused ? focused->objectName() : QStringLiteral("-"));
    }
    EXPECT_EQ(walked, QStringList({"kx-folder-dialog-folder", "kx-folder-dialog-folder", "kx-folder-dialog-cancel",
                                   "kx-folder-dialog-accept", "kx-folder-dialog-up"}));

    kxtest::clickItem(&fixture.view(), folder);
    // The first lookup guards the second, as the path item may be missing while the picker changes
    // folder.
    ASSERT_TRUE(kxtest::runUntil([&] { return shownNamed("kx-folder-dialog-path", {}) &&
                                              shownNamed("kx-folder-dialog-path", {})->property("text").toString() ==
                                                  kept + QStringLiteral("/Tập mới"); }));
    fixture.settle();
    EXPECT_NE(shownNamed("kx-folder-dialog-empty", {}), nullptr) << "no subfolders there";
    kxtest::clickItem(&fixture.view(), shownNamed("kx-folder-dialog-accept", {}));
    ASSERT_TRUE(kxtest::runUntil([&] { return chosen.done; }));
    // No row was selected inside the subfolder: the confirm button answers the folder that is
    // open.
    EXPECT_EQ(chosen.folder, kept + QStringLiteral("/Tập mới"));

    FolderDialogRun cancelled;
    folderDialogStart(picker, kept, cancelled);
    QQuickItem* cancel = nullptr;
    ASSERT_TRUE(kxtest::runUntil([&] { return (cancel = shownNamed("kx-folder-dialog-cancel", {})) != nullptr; }));
    fixture.settle();
    kxtest::clickItem(&fixture.view(), cancel);
    ASSERT_TRUE(kxtest::runUntil([&] { return cancelled.done; }));
    EXPECT_EQ(cancelled.folder, std::nullopt);
}

// Without a folder of the user's own the chooser opens where people keep videos (Videos,
// else Downloads), not in the app's private data folder; only without either, there.
TEST(WinFolderDialogView, WithoutAChosenFolderItOpensInTheUsersVideosOrDownloads) {
    QTemporaryDir tmp;
    kxtest::QmlViewFixture fixture(QSize(1000, 720));
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("WinFolderDialogHost.qml"))))
        << fixture.errors().toStdString();
    fixture.view().show();
    SystemFolderPicker picker(std::make_shared<WinFileOps>());
    const QString appFolder = kx::locationsFromRoots(kx::DeviceStorageLocator::defaultRoots()).first().folder;
    // Depends on the machine: it stays empty when neither place exists, and that picks the other
    // branch of the check below.
    QString expected;
    // Only the first two places count here, and the first that is a real folder wins. cleanPath
    // drops differences such as a trailing slash, so "D:/Videos/" compares equal to "D:/Videos".
    for (const QString& place : kx::pickerStartPlaces().mid(0, 2)) {
        if (!place.isEmpty() && QFileInfo(place).isDir()) {
            expected = QDir::cleanPath(place);
            break;
        }
    }

    FolderDialogRun run;
    folderDialogStart(picker, std::nullopt, run);
    QObject* dialog = nullptr;
    ASSERT_TRUE(kxtest::runUntil([&] {
        dialog = fixture.view().findChild<QObject*>(QStringLiteral("win-folder-dialog"));
        return dialog != nullptr;
    }));
    const QString start = dialog->property("currentFolder").toUrl().toLocalFile();
    ASSERT_FALSE(start.isEmpty());
    // The added slash makes the parent match on whole path parts: "D:/app" counts as a parent of
    // "D:/app/media" but not of "D:/apple/media".
    if (!expected.isEmpty())
        EXPECT_EQ(QDir::cleanPath(start), expected);
    else  // the app's folder itself, or the nearest of its parents that exists
        EXPECT_TRUE(appFolder == start || appFolder.startsWith(start + u'/')) << start.toStdString();
    EXPECT_NE(start, QDir::currentPath());
    // Closing the dialog lets the pick finish while run is still alive.
    QMetaObject::invokeMethod(dialog, "reject");
    ASSERT_TRUE(kxtest::runUntil([&] { return run.done; }));
}

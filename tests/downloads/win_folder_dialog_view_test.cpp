// The system folder dialog over a window: it opens at the nearest existing folder with
// "Chọn thư mục này" on its confirm button, and answers the chosen folder or none.
#include "features/downloads/win_download_folder.h"
#include "features/downloads/win_file_ops.h"
#include "platform/async/spawn.h"

#include "qml_view_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace kx;

namespace {

struct FolderDialogRun {
    bool done = false;
    std::optional<QString> folder;
};

void folderDialogStart(const SystemFolderPicker& picker, std::optional<QString> current, FolderDialogRun& run) {
    spawn(
        picker.pick(std::move(current)),
        [&run](std::optional<QString> folder) {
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
    fixture.view().show();
    SystemFolderPicker picker(std::make_shared<WinFileOps>());

    FolderDialogRun cancelled;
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
        for (QObject* open : fixture.view().findChildren<QObject*>(QStringLiteral("win-folder-dialog"))) {
            if (open->property("visible").toBool())
                dialog = open;
        }
        return dialog != nullptr && dialog->property("visible").toBool();
    }));
    dialog->setProperty("selectedFolder", QUrl::fromLocalFile(kept + QStringLiteral("/Tap moi")));
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(kxtest::runUntil([&] { return chosen.done; }));
    EXPECT_EQ(chosen.folder, kept + QStringLiteral("/Tap moi"));
}

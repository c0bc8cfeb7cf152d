// The folder picker's way through folders: up to the root and no further, into a
// subfolder by its name only, and only absolute local folders taken as a start.
#include "ui/folder_picker_state.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>

namespace {

TEST(FolderPickerState, MovesUpAndIntoSubfoldersOnly) {
    kx::FolderPickerState picker;
    EXPECT_EQ(picker.folder(), QDir::cleanPath(QDir::homePath())) << "home until told";

    picker.setFolder("/srv/phim/");
    EXPECT_EQ(picker.folder(), "/srv/phim");
    EXPECT_EQ(picker.folderName(), "phim");
    EXPECT_EQ(picker.folderUrl(), QUrl::fromLocalFile("/srv/phim"));

    struct Step {
        const char* enter;
        const char* folder;
    };
    const Step steps[] = {
        {"Tập mới", "/srv/phim/Tập mới"},
        {"..", "/srv/phim/Tập mới"},
        {".", "/srv/phim/Tập mới"},
        {"a/b", "/srv/phim/Tập mới"},
        {"", "/srv/phim/Tập mới"},
        {"x y", "/srv/phim/Tập mới/x y"},
    };
    for (const Step& step : steps) {
        picker.enter(QString::fromUtf8(step.enter));
        EXPECT_EQ(picker.folder(), QString::fromUtf8(step.folder)) << step.enter;
    }

    QSignalSpy changes(&picker, &kx::FolderPickerState::folderChanged);
    for (int i = 0; i < 3; ++i)
        picker.goUp();
    EXPECT_EQ(picker.folder(), "/srv");
    picker.goUp();
    EXPECT_EQ(picker.folder(), "/");
    EXPECT_EQ(picker.folderName(), "/");
    EXPECT_FALSE(picker.canGoUp());
    picker.goUp();
    EXPECT_EQ(picker.folder(), "/");
    EXPECT_EQ(changes.count(), 4);
    picker.enter("home");
    EXPECT_EQ(picker.folder(), "/home");
    EXPECT_TRUE(picker.canGoUp());

    // Only absolute local folders count as a start.
    picker.setFolder("tuong-doi");
    picker.setFolderUrl(QUrl("https://vi.example/x"));
    EXPECT_EQ(picker.folder(), "/home");
    picker.setFolderUrl(QUrl::fromLocalFile("/tmp/a b"));
    EXPECT_EQ(picker.folder(), "/tmp/a b");
}

}  // namespace

// The download folder the user chose on the desktop: its holder (saved in the download
// settings), the write probe that turns down folders the app cannot write to, and the
// folder chooser with the folder it starts in.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kx {

class ProviderContainer;
class WinFileOps;

// "Không ghi được vào thư mục này. …": the probe's answer for a folder it cannot use.
QString folderNotWritableMessage();

// Creates the folder, then writes and deletes a small probe file in it. None when all of
// that worked, else folderNotWritableMessage(); errors that are not of the file system
// reach the caller. The file work runs on a worker.
QCoro::Task<std::optional<QString>> checkFolderWritable(std::shared_ptr<const WinFileOps> ops, QString folder);

using FolderWritableCheck = std::function<QCoro::Task<std::optional<QString>>(QString folder)>;
extern const Provider<FolderWritableCheck> folderWritableCheckProvider;

// Where the chooser starts for the current folder: the folder, or its nearest existing
// ancestor within six levels; none for a blank folder, a "\\" share, or when a test
// errs or takes longer than `limit` (a stat hung on a dead mount never holds the UI).
QCoro::Task<std::optional<QString>> safeInitialFolder(std::shared_ptr<const WinFileOps> ops,
                                                      std::optional<QString> current,
                                                      std::chrono::milliseconds limit = std::chrono::seconds(2));

// Where the chooser starts: safeInitialFolder of a folder the user chose before; without
// one, the first of `places` (the user's Videos, then Downloads, then the app's own folder)
// that exists, else the nearest existing parent of the last. None when nothing answers in
// time.
QCoro::Task<std::optional<QString>> pickerStartFolder(std::shared_ptr<const WinFileOps> ops,
                                                      std::optional<QString> current, QStringList places,
                                                      std::chrono::milliseconds limit = std::chrono::seconds(2));

// The places a chooser without a chosen folder tries, in order: the user's Videos and
// Downloads folders, then the app's own download folder.
QStringList pickerStartPlaces();

class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    // The chosen folder, or none when the user cancels.
    virtual QCoro::Task<std::optional<QString>> pick(std::optional<QString> current) const = 0;
};

// The chooser of this build: the system's folder dialog over the app window, opened at
// pickerStartFolder of the current folder.
class SystemFolderPicker final : public FolderPicker {
public:
    explicit SystemFolderPicker(std::shared_ptr<const WinFileOps> ops) : m_ops(std::move(ops)) {}
    QCoro::Task<std::optional<QString>> pick(std::optional<QString> current) const override;

private:
    std::shared_ptr<const WinFileOps> m_ops;
};

extern const Provider<std::shared_ptr<const FolderPicker>> folderPickerProvider;

// Holds the chosen folder: none until one is chosen.
class WinDownloadFolderController : public AsyncNotifier<std::optional<QString>> {
public:
    // The saved folder, normalised; none when it is missing or blank.
    QCoro::Task<std::optional<QString>> build(Ref& ref) override;

    // Keeps access to the normalised folder, saves it with the storage id "win-folder"
    // (the night window stays) and publishes it. A failed save reaches the caller and
    // the old folder stays.
    QCoro::Task<> set(QString folder);

private:
    ProviderContainer* m_container = nullptr;
};

extern const AsyncNotifierProvider<WinDownloadFolderController> winDownloadFolderProvider;

}  // namespace kx

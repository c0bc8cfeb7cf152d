// What the desktop downloads screens take from the platform: the disk-space source,
// the folder chooser's hints and the keeper of access to a chosen folder.
#pragma once

#include "core/offline/disk_space.h"
#include "core/offline/folder_hints.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace kx {

// A source that never knows the space.
class UnknownDiskSpace final : public DiskSpaceSource {
public:
    QCoro::Task<std::optional<DiskSpace>> query(const QString& folder) const override;
};

// Completes once access to the folder is kept for later runs.
using FolderAccessKeeper = std::function<QCoro::Task<>(QString folder)>;

// The desktop downloads view's disk-space source; the start-up binds the host's.
extern const Provider<std::shared_ptr<DiskSpaceSource>> windowsDiskSpaceProvider;
// The folder chooser's hints; the start-up binds this build's.
extern const Provider<FolderHints> folderHintsProvider;
// Keeps nothing until the start-up binds the folder-access keeper.
extern const Provider<FolderAccessKeeper> folderAccessKeeperProvider;

}  // namespace kx

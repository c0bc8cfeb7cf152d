/*
 * Supplies the defaults used until real ones are bound: a disk-space source that answers with no
 * value, default-made folder hints, and an access keeper that completes at once and ignores the
 * folder it is given.
 */
#include "features/downloads/download_services.h"

namespace kx {

namespace {

QCoro::Task<> keepNothing(QString) {
    co_return;
}

}  // namespace

QCoro::Task<std::optional<DiskSpace>> UnknownDiskSpace::query(const QString&) const {
    co_return std::nullopt;
}

const Provider<std::shared_ptr<DiskSpaceSource>> windowsDiskSpaceProvider("windowsDiskSpaceProvider", [](Ref&) {
    return std::shared_ptr<DiskSpaceSource>(std::make_shared<UnknownDiskSpace>());
});

const Provider<FolderHints> folderHintsProvider("folderHintsProvider", [](Ref&) { return FolderHints{}; });

const Provider<FolderAccessKeeper> folderAccessKeeperProvider("folderAccessKeeperProvider",
                                                              [](Ref&) { return FolderAccessKeeper(keepNothing); });

}  // namespace kx

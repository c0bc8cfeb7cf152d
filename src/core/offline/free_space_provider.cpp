/*
 * Supplies the default free-space source, whose answer is "unknown" for whatever folder is asked
 * about, without touching the disk.
 */
#include "core/offline/free_space_provider.h"

namespace kx {

QCoro::Task<std::optional<qint64>> UnknownFreeSpace::freeBytes(const QString&) const {
    co_return std::nullopt;
}

const Provider<std::shared_ptr<FreeSpaceProvider>> freeSpaceProvider("freeSpaceProvider", [](Ref&) {
    return std::shared_ptr<FreeSpaceProvider>(std::make_shared<UnknownFreeSpace>());
});

}  // namespace kx

#include "core/offline/apple_disk_space.h"

namespace kx {

AppleDiskSpace::AppleDiskSpace(std::shared_ptr<const AppleFreeSpace> space) : m_space(std::move(space)) {}

QCoro::Task<std::optional<DiskSpace>> AppleDiskSpace::query(const QString& folder) const {
    // Kept alive across the wait even if the source is replaced meanwhile.
    const std::shared_ptr<const AppleFreeSpace> space = m_space;
    QCoro::Task<std::optional<std::pair<qint64, qint64>>> asking = space->space(folder);
    const std::optional<std::pair<qint64, qint64>> pair = co_await std::move(asking);
    if (!pair)
        co_return std::nullopt;
    co_return DiskSpace{pair->first, pair->second};
}

}  // namespace kx

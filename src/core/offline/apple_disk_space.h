// The desktop downloads view's disk space, asked of the host over the storage channel.
#pragma once

#include "core/device/apple_free_space.h"
#include "core/offline/disk_space.h"

#include <memory>

namespace kx {

class AppleDiskSpace final : public DiskSpaceSource {
public:
    explicit AppleDiskSpace(std::shared_ptr<const AppleFreeSpace> space);
    // Nothing whenever the host's answer gives nothing.
    QCoro::Task<std::optional<DiskSpace>> query(const QString& folder) const override;

private:
    std::shared_ptr<const AppleFreeSpace> m_space;
};

}  // namespace kx

// Free and total space of a folder's volume, asked of the host over the storage channel.
// Never fails towards its caller: whatever goes wrong reads as "cannot tell".
#pragma once

#include "core/offline/free_space_provider.h"
#include "platform/channel/method_channel.h"

#include <utility>

namespace kx {

class AppleFreeSpace : public FreeSpaceProvider {
public:
    // Without a messenger the App's link to its host is used.
    explicit AppleFreeSpace(BinaryMessenger* messenger = nullptr);

    // Free bytes (0 or more), or nothing.
    QCoro::Task<std::optional<qint64>> freeBytes(const QString& folder) const override;
    // (free bytes, total bytes) with total above 0 and a negative free read as 0; or nothing.
    QCoro::Task<std::optional<std::pair<qint64, qint64>>> space(const QString& folder) const;

private:
    MethodChannel m_channel;
};

}  // namespace kx

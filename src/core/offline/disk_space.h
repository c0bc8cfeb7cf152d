// Free and total bytes of a folder's volume, as the desktop downloads view shows them.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace kx {

struct DiskSpace {
    qint64 free = 0;
    qint64 total = 0;
    bool operator==(const DiskSpace&) const = default;
};

class DiskSpaceSource {
public:
    virtual ~DiskSpaceSource() = default;
    // The space of the volume holding `folder`, or nothing when it cannot tell.
    virtual QCoro::Task<std::optional<DiskSpace>> query(const QString& folder) const = 0;
};

}  // namespace kx

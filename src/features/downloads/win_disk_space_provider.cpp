/*
 * Asks the current disk-space source about a folder and hands its answer on unchanged, with one
 * cached entry per folder.
 */
#include "features/downloads/win_disk_space_provider.h"

#include "features/downloads/download_services.h"

namespace kx {

const ProviderFamily<FutureProvider<std::optional<DiskSpace>>, QString> winDiskSpaceProvider =
    futureProviderFamily<std::optional<DiskSpace>, QString>(
        "winDiskSpaceProvider",
        [](Ref& ref, const QString& folder) -> QCoro::Task<std::optional<DiskSpace>> {
            // Watched rather than read, so replacing the source makes live entries ask the new
            // one.
            const std::shared_ptr<DiskSpaceSource> source = ref.watch(windowsDiskSpaceProvider);
            QCoro::Task<std::optional<DiskSpace>> asking = source->query(folder);
            co_return co_await std::move(asking);
        },
        ProviderLifetime::autoDispose);

}  // namespace kx

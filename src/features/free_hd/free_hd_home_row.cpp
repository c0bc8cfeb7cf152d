/*
 * Supplies the home row's provider, whose coroutine finishes at once with an empty list.
 */
#include "features/free_hd/free_hd_home_row.h"

namespace kx {

const FutureProvider<QList<FreeHdCard>> freeHdHomeRowProvider(
    "freeHdHomeRowProvider", [](Ref&) -> QCoro::Task<QList<FreeHdCard>> { co_return QList<FreeHdCard>{}; });

}  // namespace kx

/*
 * Remembers the downloads already handled: mark() stores a new id through a copy of the set and
 * answers true, or false for a known one.
 */
#include "features/downloads/tv/tv_no_space_notified.h"

namespace kx {

QSet<QString> TvNoSpaceNotified::build(Ref&) {
    return {};
}

bool TvNoSpaceNotified::mark(const QString& id) {
    if (state().contains(id))
        return false;
    QSet<QString> next = state();
    next.insert(id);
    setState(std::move(next));
    return true;
}

const NotifierProvider<TvNoSpaceNotified> tvNoSpaceNotifiedProvider("tvNoSpaceNotifiedProvider");

}  // namespace kx

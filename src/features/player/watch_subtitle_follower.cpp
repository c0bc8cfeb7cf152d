/*
 * Asks the shared rule what a newly chosen style requires and stores that style as prepared unless
 * the answer is none.
 */
#include "features/player/watch_subtitle_follower.h"

namespace kx {

SubtitleChangeAction WatchSubtitleFollower::takeChange(const SubtitleStyle& style, bool hasExternalAss,
                                                       SourceKind kind) {
    const SubtitleChangeAction action = subtitleChangeAction(m_prepared, hasExternalAss, kind, style);
    if (action != SubtitleChangeAction::none)
        m_prepared = style;
    return action;
}

}  // namespace kx

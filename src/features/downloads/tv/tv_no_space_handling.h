// The two TV reactions to a download paused for lack of space: free room by itself
// (when automatic deletion of watched episodes is on) and resume, or ask with the
// no-space dialog. The listener and the TV downloads screen share them.
#pragma once

#include "features/downloads/tv/tv_no_space_model.h"
#include "ui/screen_context.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace kx {

class ProviderContainer;

// The first plan whose place holds the record; none when no place does.
std::optional<TvLocationPlan> planOfItem(const QList<TvLocationPlan>& plans, const OfflineItem& item);

// Deletes just the oldest watched episodes on the record's place that make room for it
// (plus the system reserve) and resumes it. False, with nothing deleted, when automatic
// deletion is off, the place or its free space is unknown, or the watched episodes
// cannot make room.
QCoro::Task<bool> tvAutoFreeForItem(ProviderContainer* container, OfflineItem item);

// Asks with the no-space dialog for the paused record and carries out the answer:
// delete every watched episode on the place, or move the download to another place,
// then resume; or open the episode's watch page. The answer; none when dismissed or
// when there is no place at all.
QCoro::Task<std::optional<TvNoSpaceChoice>> showTvNoSpaceForItem(ScreenContext screen, OfflineItem item);

}  // namespace kx

// The phone layout's way to queue episodes for offline viewing: checks that downloading
// is possible (signed in, switched on, VIP, online), makes sure a storage place is
// chosen, takes a snapshot of the network, the display and the download records, opens
// the confirmation sheet and, once episodes are queued, shows a notice that leads to the
// downloads screen.
//
//   spawn(showConfirmDownload(ScreenContext::of(page), detail, episodes), ...);
#pragma once

#include "core/player/display_caps.h"
#include "data/models/movie_detail.h"
#include "platform/provider/providers.h"
#include "ui/screen_context.h"

#include <QCoro/QCoroTask>

#include <memory>

class QQuickItem;

namespace kx {

// The display capabilities the download flow reads: the player's source, watched.
extern const Provider<std::shared_ptr<const DisplayCapsProvider>> downloadDisplayCapsProvider;

// True when episodes were queued; false when the flow stopped anywhere or nothing was
// queued. Every await checks that the screen is still shown before going on.
QCoro::Task<bool> showConfirmDownload(ScreenContext screen, MovieDetail detail, QList<Episode> episodes);
// The same for a view of the running app (the global container and the app's router).
QCoro::Task<bool> showConfirmDownload(QQuickItem* view, MovieDetail detail, QList<Episode> episodes);

}  // namespace kx

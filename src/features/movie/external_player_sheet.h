// Opening an episode in another player on this computer: the "Xem bằng player ngoài"
// sheet over the asking view, with the link, the server's preparation, the outside
// players and the plain Matroska download.
#pragma once

#include "features/movie/external_player_sheet_state.h"
#include "platform/provider/provider.h"
#include "ui/screen_context.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

class QQuickItem;

namespace kx {

// Monotonic milliseconds: how long the server's preparation has been followed.
extern const Provider<std::function<qint64()>> externalSheetClockProvider;

// What the sheet works with, from the container's providers.
ExternalSheetServices externalSheetServices(ProviderContainer& container);

// Shows the sheet as a modal bottom sheet and completes when it has closed.
QCoro::Task<> showExternalPlayerSheet(QQuickItem* context, QString episodeId, QString fileTitle, QString heading,
                                      ExternalSheetPurpose purpose = ExternalSheetPurpose::watch);
// The same over a screen with its own container.
QCoro::Task<> showExternalPlayerSheet(ScreenContext screen, QString episodeId, QString fileTitle, QString heading,
                                      ExternalSheetPurpose purpose = ExternalSheetPurpose::watch);

}  // namespace kx

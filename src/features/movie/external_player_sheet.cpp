#include "features/movie/external_player_sheet.h"

namespace kx {

QCoro::Task<> showExternalPlayerSheet(QQuickItem*, QString, QString, QString) {
    co_return;
}

}  // namespace kx

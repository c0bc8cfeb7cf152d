#include "main_window.h"

#include <QColor>

namespace korvanta_host {

void setUpMainWindow(QQuickView& window) {
    window.setTitle(QStringLiteral("KORVANTA"));
    window.setColor(QColor(0x0A, 0x0F, 0x0C));
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    window.resize(mainWindowWidth, mainWindowHeight);
}

}  // namespace korvanta_host

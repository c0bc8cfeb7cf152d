#include "ui/tv_focusable.h"

namespace kx {

TvFocusableItem::TvFocusableItem(QQuickItem* parent) : FocusableItem(parent) {
    setActionSignal(QStringLiteral("activate"));
    connect(this, &FocusableItem::focusedChanged, this, [this] { emit focusChange(focused()); });
}

}  // namespace kx

// The colours of a storage verdict: its text and its box.
#pragma once

#include "features/downloads/downloads_display.h"

#include <QColor>

namespace kx {

struct StorageToneColors {
    QColor line;  // text and figures: green, gold, coral or grey
    QColor fill;  // the box behind the message
};

StorageToneColors storageToneColors(StorageTone tone);

}  // namespace kx

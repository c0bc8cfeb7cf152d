// How well the network carries the stream, in order of severity, with each level's
// label, lit bars and colours.
#pragma once

#include <QColor>
#include <QString>

namespace kx {

// Order is the severity: a worse level has a higher value.
enum class NetLevel { green, orange, red };

// "Ổn định", "Chập chờn", "Không đủ".
QString netLevelLabel(NetLevel level);
// Bars of three lit: green 3, orange 2, red 1.
int netLevelLitBars(NetLevel level);
// "NetLevel.green"
QString toString(NetLevel level);

struct NetLevelColors {
    QColor accent;  // bars and figures
    QColor fill;    // the badge, 92% opaque
    QColor border;
    QColor text;
};
NetLevelColors netLevelColors(NetLevel level);

}  // namespace kx

// The text of a speed in Mbit/s.
#pragma once

#include <QString>

namespace kx {

// "0" for an unknown or negative rate; whole from 10 up (halves away from zero);
// else one decimal with a comma ("4,2").
QString formatMbps(double mbps);

}  // namespace kx

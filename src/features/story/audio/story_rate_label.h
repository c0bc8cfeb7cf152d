// The text of a playback rate on the audio bars and the TV reader's settings.
#pragma once

#include <QString>

namespace kx {

// "1×" for a whole rate; else the shortest decimal form with a decimal comma: "1,25×".
QString rateLabel(double rate);

}  // namespace kx

// The other-device screen's pictograms, drawn like the kit's set: stroke 2, round caps,
// no fill, in the current colour, on a 24-unit square.
#pragma once

#include <QString>

#include <optional>

namespace kx::OtherDeviceIcons {

const QString& devices();  // a screen and a phone side by side
const QString& desktop();  // a monitor on its stand
const QString& tv();       // a wide screen over a base line

// "phone" gives the kit's phone, "tv" and "desktop" their own, anything else devices.
const QString& forType(const std::optional<QString>& type);

}  // namespace kx::OtherDeviceIcons

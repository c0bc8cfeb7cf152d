// How the sign-in pages read where they came from and how they are left.
#pragma once

#include <QString>

#include <optional>

namespace kx {

class Router;
class ScreenContext;

// The "from" query parameter of the screen's current location; none when it is missing
// or empty, or when the location cannot be read at all. Never throws.
std::optional<QString> currentFrom(const ScreenContext& screen);

// Leaves a sign-in page: back to the page below when the router has one, else home ("/").
void leaveAuthPage(Router& router);

}  // namespace kx

// The app's route table: which location builds which screen with which arguments,
// which pages sit inside the application shell and which cover the whole window.
#pragma once

#include "platform/router/router.h"

#include <vector>

namespace kx {

// Eleven top-level entries: the shell with its twenty-four child routes, then the ten
// full-window routes.
std::vector<Route> appRoutes();

// The views the first page is made of: the shell and the home page.
QList<QUrl> firstPageViews();

// The page shown for a location no route takes, or for a failed navigation.
RoutePage routeErrorPage(const RouteError& error);

// Reads a decimal integer (an optional sign and digits only); the fallback otherwise.
int decimalOr(const QString& text, int fallback);

}  // namespace kx

// How a player shown over every page finds the navigator to push onto: a function asked
// at the moment of the push, so it sees the navigator mounted then.
#pragma once

#include "platform/provider/provider.h"

#include <functional>

namespace kx {

class RouteNavigator;

using RootNavigatorGetter = std::function<RouteNavigator*()>;

// Answers no navigator until the start-up binds the router's.
extern const Provider<RootNavigatorGetter> rootNavigatorGetterProvider;

}  // namespace kx

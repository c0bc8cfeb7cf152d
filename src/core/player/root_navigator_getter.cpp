#include "core/player/root_navigator_getter.h"

namespace kx {

const Provider<RootNavigatorGetter> rootNavigatorGetterProvider("rootNavigatorGetterProvider", [](Ref&) {
    return RootNavigatorGetter([]() -> RouteNavigator* { return nullptr; });
});

}  // namespace kx

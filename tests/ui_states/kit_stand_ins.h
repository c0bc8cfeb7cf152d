// Kit views that these views are built on but that are not in the App's module yet
// (the skeletons and the poster grid): simple stand-ins from this folder take their
// place in tests until the real ones arrive, after which the real ones are used.
#pragma once

#include <QStringList>

namespace kxtest {

// Registers a stand-in under "Korvanta" for each kit view the module lacks; answers the
// names it had to stand in for.
QStringList registerKitStandIns();

}  // namespace kxtest

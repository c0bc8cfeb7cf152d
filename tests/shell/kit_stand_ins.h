// Kit views the shells are built on that are not in the App's module yet (the logo and
// its mark): simple stand-ins from this folder take their place in these tests
// until the real ones arrive, after which the real ones are used.
#pragma once

#include <QStringList>

namespace shelltest {

// Registers a stand-in under "Korvanta" for each such view the module lacks; answers
// the names it had to stand in for.
QStringList registerKitStandIns();

}  // namespace shelltest

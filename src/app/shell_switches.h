// The configuration switches that decide which entries the shell's lists offer.
#pragma once

#include "app/shell_frame.h"
#include "platform/provider/provider.h"

namespace kx {

// The shop switch (off while no configuration is loaded) and the free-HD switch.
extern const Provider<ShellSwitches> shellSwitchesProvider;

}  // namespace kx

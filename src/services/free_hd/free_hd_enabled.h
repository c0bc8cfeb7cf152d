// Whether the free animation section is offered: the shell's entry, the home row, the
// section's own screens.
#pragma once

#include "platform/provider/provider.h"

namespace kx {

// Closed by the first answer that says the section is off; nothing opens it again, so the
// section stays hidden for the rest of the app's run.
class FreeHdLatch : public Notifier<bool> {
public:
    bool build(Ref&) override { return false; }
    void turnOn() {
        if (!state())
            setState(true);
    }
};

extern const NotifierProvider<FreeHdLatch> freeHdOffProvider;

// False while the latch is on and on TV devices (a device kind never supplied counts as
// not TV); otherwise the configuration's flag "hoatHinh", which is on when absent or while
// no configuration is loaded.
extern const Provider<bool> freeHdEnabledProvider;

}  // namespace kx

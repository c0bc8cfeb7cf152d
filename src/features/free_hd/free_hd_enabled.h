// Whether the free animation section is offered: the shell's entry, the home row.
#pragma once

#include "platform/provider/provider.h"

namespace kx {

// Latched on when the service says the section is off; stays on for the app's run.
class FreeHdOffLatch : public Notifier<bool> {
public:
    bool build(Ref&) override { return false; }
    void latch() { setState(true); }
};

extern const NotifierProvider<FreeHdOffLatch> freeHdOffProvider;

// False while the latch is on and on TV devices; otherwise the configuration's switch
// "hoatHinh", which is on when absent or while no configuration is loaded.
extern const Provider<bool> freeHdEnabledProvider;

}  // namespace kx

// Whether the service lets the user edit the history: true at every start, off for the
// rest of the run once the service answered an edit with 404 or 405.
#pragma once

#include "platform/provider/provider.h"

#include <exception>

namespace kx {

class HistoryEditSupported : public Notifier<bool> {
public:
    bool build(Ref&) override { return true; }
    void disable() { setState(false); }
};

extern const NotifierProvider<HistoryEditSupported> historyEditSupportedProvider;

// True for a service answer of 404 or 405, which means the service cannot edit the history.
bool historyEditUnsupportedError(const std::exception_ptr& error);

}  // namespace kx

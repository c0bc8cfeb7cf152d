// The unread notification count that headers show. No poller feeds it yet: the stream
// gives nothing, and readers take 0 while it has no value.
#pragma once

#include "platform/provider/provider.h"

namespace kx {

extern const StreamProvider<int> unreadNotificationsProvider;

}  // namespace kx

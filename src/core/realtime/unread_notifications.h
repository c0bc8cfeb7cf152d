// The unread notification count that headers show: the signed-in user's poller's count,
// starting from the count it published last when a reader comes after it. Without a poller the stream gives nothing. A rebuild (another user, a sign-out) keeps
// the last count marked loading: readers take 0 while the value is loading.
#pragma once

#include "platform/provider/provider.h"

namespace kx {

extern const StreamProvider<int> unreadNotificationsProvider;

}  // namespace kx

#include "core/realtime/unread_notifications.h"

namespace kx {

const StreamProvider<int> unreadNotificationsProvider("unreadNotificationsProvider", [](Ref&, StreamSink<int>) {});

}  // namespace kx

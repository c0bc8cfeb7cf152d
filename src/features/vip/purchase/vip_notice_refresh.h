// Keeps the session's VIP state current when the service reports a change of it while
// no payment page is open: an approved order or an adjusted VIP term, arriving through
// the notification poller, makes the session fetch the account again, so the sidebar
// card and every other reader of the session show the new expiry.
#pragma once

#include "data/models/notification.h"
#include "platform/provider/provider.h"

#include <QList>

namespace kx {

// True when one of the new notifications tells of a change of the VIP term.
bool announcesVipChange(const QList<AppNotification>& items);

// Subscribed to the signed-in user's poller; false without one.
extern const Provider<bool> vipNoticeRefreshProvider;

}  // namespace kx

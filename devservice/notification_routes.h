// The notification routes of the stand-in service: the list with its unread count,
// marking read, the poll for new ones, and the notification preferences. Starts from
// data/notifications.json; what a client changes lives until the service stops.
#pragma once

#include "devservice/dev_service.h"

namespace devservice {

void addNotificationRoutes(DevService& service);

}  // namespace devservice

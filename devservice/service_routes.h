// Every feature area's routes, as the running stand-in service offers them.
#pragma once

#include "devservice/dev_service.h"

namespace devservice {

void addServiceRoutes(DevService& service);

// The sample data folder of the source tree.
QString sourceDataDir();

}  // namespace devservice

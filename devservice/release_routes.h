// The release and speed-test routes of the stand-in service: the latest release per
// platform (data/releases.json), the speed-test ticket, and the generated file the speed
// test downloads (byte ranges honoured).
#pragma once

#include "devservice/dev_service.h"

namespace devservice {

void addReleaseRoutes(DevService& service);

}  // namespace devservice

// The TV approval route of the stand-in service: codes waiting for approval come from
// data/tv.json; one of them needs the account to give up another device.
#pragma once

#include "devservice/dev_service.h"

namespace devservice {

void addTvRoutes(DevService& service);

}  // namespace devservice

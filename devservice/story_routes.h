// The story routes of the stand-in service: the catalogue, details, chapter lists,
// chapters with their audio, authors and voices, read from data/stories.json; the
// chapter audio is generated (a short tone per part).
#pragma once

#include "devservice/dev_service.h"

namespace devservice {

void addStoryRoutes(DevService& service);

}  // namespace devservice

// The catalogue of the stand-in service: home lists, categories, titles with episodes and
// sources, filtered lists, search, ranking and schedule, the pictures they point to, and
// the signed-in user's history, favourites, likes, progress and schedule reminders.
//
// Titles come from movies.json, categories from categories.json and the user's starting
// lists from library.json. There is one sample user: any bearer token counts as signed
// in, and changes last while the service runs.
#pragma once

#include "devservice/dev_service.h"
#include "devservice/play_routes.h"

#include <memory>

namespace devservice {

// Also the playback routes over the catalogue's episodes; gives their settings.
std::shared_ptr<DevPlaySettings> addCatalogRoutes(DevService& service);

// How the schedule and follow routes answer, changed by tests while the service runs.
struct DevScheduleSettings {
    bool legacy = false;        // GET /schedule answers only the day groups
    int followPostDelayMs = 0;  // a follow is answered this much later
    int followFailStatus = 0;   // above 0: follow changes fail with this status
};
// The settings of a service that has the catalogue routes; none otherwise.
std::shared_ptr<DevScheduleSettings> scheduleSettings(const DevService& service);

}  // namespace devservice

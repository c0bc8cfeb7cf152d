/*
 * Registers the story, notification, comment, release and TV routes on one service in a single
 * call, and returns the sample data folder set at build time.
 */
#include "devservice/service_routes.h"

#include "devservice/comment_routes.h"
#include "devservice/notification_routes.h"
#include "devservice/release_routes.h"
#include "devservice/story_routes.h"
#include "devservice/tv_routes.h"

namespace devservice {

void addServiceRoutes(DevService& service) {
    addStoryRoutes(service);
    addNotificationRoutes(service);
    addCommentRoutes(service);
    addReleaseRoutes(service);
    addTvRoutes(service);
}

QString sourceDataDir() {
    return QStringLiteral(KORVANTA_DEVSERVICE_DATA_DIR);
}

}  // namespace devservice

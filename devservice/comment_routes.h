// The comment routes of the stand-in service: pages of comments and replies (newest or
// most liked first), posting, liking, deleting one's own and reporting. Starts from
// data/comments.json; a bearer token stands for the user of that name.
#pragma once

#include "devservice/dev_service.h"

namespace devservice {

void addCommentRoutes(DevService& service);

}  // namespace devservice

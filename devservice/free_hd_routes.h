// The free cartoon catalogue of the stand-in service, read from data/free_hd.json at every
// request: the paged list ("q", "page", "limit"), a title's page and one episode's
// sources. Streams play the service's own media; embed pages point at outside hosts. With
// "tat": true in the file every route answers 503 HOAT_HINH_TAT.
#pragma once

#include "devservice/dev_service.h"

namespace devservice {

class DevMedia;

// Streams are signed links of `media` when given (it must outlive the routes), else plain
// links under "/media/hls/".
void addFreeHdRoutes(DevService& service, const DevMedia* media = nullptr);

// The colour that fills every stand-in embed page.
inline constexpr char freeHdEmbedPageColor[] = "#2E8B57";

// GET "/nhung/<id>": the stand-in outside embed page, filled with freeHdEmbedPageColor,
// with a small muted looping clip in its corner (embed.webm of `mediaDir`, from
// scripts/make-media, at "/nhung/<id>/clip.webm"; 404 without it).
void addFreeHdEmbedPages(DevService& service, const QString& mediaDir);

}  // namespace devservice

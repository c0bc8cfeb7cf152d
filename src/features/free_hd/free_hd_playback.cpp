/*
 * Builds the player's request from one chosen source and decides which addresses the embed view
 * may open, where arming lets one self-written page through.
 */
#include "features/free_hd/free_hd_playback.h"

#include <algorithm>

namespace kx {

PlaybackRequest freeHdPlaybackRequest(const FreeHdPlayerArgs& args, int index, qint64 resumeSec) {
    // `index` has to lie within the sources; it is not checked here.
    const FreeHdSource& source = args.sources.at(index);
    PlaybackRequest request;
    request.movieId = QStringLiteral("hoat-hinh/") + args.slug;
    request.episodeId = args.episodeKey;
    request.sourceId = source.server;
    request.kind = SourceKind::hls;
    request.url = source.url;
    request.title = args.title;
    request.episodeTitle = args.episodeLabel;
    request.variant = QStringLiteral("Full HD");
    request.preferredAudio = AudioPreference::original;
    request.resumeSec = std::max<qint64>(0, resumeSec);
    return request;
}

namespace {

const QString ownPagePrefix = QStringLiteral("data:text/html;charset=UTF-8,");

}  // namespace

bool FreeHdEmbedNavigation::allows(const QString& url, bool mainFrame) {
    // All three conditions must hold before the arming is used up, so a sub-frame's navigation
    // leaves it in place.
    if (mainFrame && m_ownPageArmed && url.startsWith(ownPagePrefix)) {
        m_ownPageArmed = false;
        return true;
    }
    return isAllowedEmbedRequest(url, m_settings);
}

bool FreeHdEmbedNavigation::allowsRequest(const QString& url, bool mainFrame) const {
    // Leaves the arming untouched, so it can be asked in any order with `allows`.
    return (mainFrame && url.startsWith(ownPagePrefix)) || isAllowedEmbedRequest(url, m_settings);
}

}  // namespace kx

/*
 * Copies and hashes the shared player's state, and derives from it and the current path where the
 * player shows. Placement is decided in order: no state, then full screen, then whether the path
 * is the title's own page.
 */
#include "services/player/shared_player_state.h"

#include "platform/router/uri_encoding.h"
#include "ui/nav/routes.h"

#include <QHashFunctions>
#include <QRegularExpression>

namespace kx {

// An argument left out keeps its field. Alias and generation cannot be changed here, so a copy
// belongs to the same play.
SharedPlayerState SharedPlayerState::copyWith(std::optional<QString> nextEpisodeId,
                                              std::optional<bool> nextFullscreen) const {
    SharedPlayerState next = *this;
    if (nextEpisodeId)
        next.episodeId = std::move(*nextEpisodeId);
    if (nextFullscreen)
        next.fullscreen = *nextFullscreen;
    return next;
}

std::size_t qHash(const SharedPlayerState& state, std::size_t seed) {
    return qHashMulti(seed, state.alias, state.episodeId, state.generation, state.fullscreen);
}

bool isMoviePageOf(const QString& path, const QString& alias) {
    QString trimmed = path;
    // The size test keeps a bare "/" from becoming empty.
    if (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    if (trimmed == Routes::movie(alias))
        return true;
    // Exactly one segment may follow, so "/phim/abc/x" is no title page.
    static const QRegularExpression titlePagePattern(QStringLiteral("^/phim/[^/]+/?$"));
    if (!titlePagePattern.match(trimmed).hasMatch())
        return false;
    // Skips the 6 characters of "/phim/". Decoding then also accepts other spellings of an alias,
    // such as "%61bc" for "abc".
    const QStringView encoded = QStringView(trimmed).mid(6);
    // A malformed escape names no title.
    if (!isWellEncoded(encoded))
        return false;
    return decodePercent(encoded) == alias;
}

SharedPlacement sharedPlacementFor(const std::optional<SharedPlayerState>& state, const QString& path) {
    if (!state)
        return SharedPlacement::hidden;
    if (state->fullscreen)
        return SharedPlacement::fullscreen;
    return isMoviePageOf(path, state->alias) ? SharedPlacement::inline_ : SharedPlacement::mini;
}

}  // namespace kx

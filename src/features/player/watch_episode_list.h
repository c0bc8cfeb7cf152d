// The title the watch screen plays from and where it is in it: the episode asked for
// (it changes as soon as the viewer picks another) and the one the last start opened.
#pragma once

#include "core/player/playback_target.h"
#include "data/models/movie_detail.h"

#include <QString>

#include <optional>

namespace kx {

class AppSettings;

class WatchEpisodeList {
public:
    const std::optional<MovieDetail>& detail() const { return m_detail; }
    // The episode the last start opened; none before one did.
    const std::optional<Episode>& opened() const { return m_opened; }
    std::optional<QString> openedTitle() const;

    // The episode asked for; none until the screen's field is first read.
    const std::optional<QString>& currentId() const { return m_currentId; }
    void setCurrentId(const QString& id) { m_currentId = id; }
    bool isCurrent(const QString& id) const { return m_currentId && *m_currentId == id; }

    // The asked-for episode of `detail` becomes the opened one, the title with it; false,
    // with nothing changed, when the title no longer has it.
    bool open(const MovieDetail& detail);

    // Another episode of the loaded title by id; none for the current one or an unknown id.
    std::optional<Episode> other(const QString& id) const;
    // The episode after the current one; none at the end or before a title loaded.
    std::optional<Episode> next() const;
    // The session's view of the opened episode with the viewer's settings.
    PlaybackTarget target(const AppSettings& settings) const;
    // "Title · Episode", each left out when empty.
    QString titleLine() const;

private:
    std::optional<MovieDetail> m_detail;
    std::optional<Episode> m_opened;
    std::optional<QString> m_currentId;
};

}  // namespace kx

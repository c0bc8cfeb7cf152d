// What one free HD playback needs (the title, the episode and the sources to try in
// order), the engine request of one stream source, and which navigations the embed web
// view lets through.
#pragma once

#include "core/player/playback_request.h"
#include "services/free_hd/free_hd_models.h"
#include "features/free_hd/free_hd_rules.h"

#include <QList>
#include <QString>

namespace kx {

struct FreeHdPlayerArgs {
    QString slug;
    QString episodeKey;
    QString title;  // empty when the title's page is not at hand
    QString episodeLabel;
    QList<FreeHdSource> sources;  // never empty where it is used
    int initialIndex = 0;

    bool operator==(const FreeHdPlayerArgs&) const = default;
};

// The request of the stream source at `index` (within the sources): no quality, episode
// or mirror choice and no subtitles; it starts at `resumeSec` (where the episode was left
// in this run, FreeHdResumeMemory), else from 0.
PlaybackRequest freeHdPlaybackRequest(const FreeHdPlayerArgs& args, int index, qint64 resumeSec = 0);

// The embed view's navigation rule. What the host rule allows passes (isAllowedEmbedRequest),
// for the main frame and sub-frames alike. The page the view writes itself arrives as a
// main-frame navigation to a "data:text/html;charset=UTF-8," address: exactly one such
// navigation passes after each `armOwnPage`.
class FreeHdEmbedNavigation {
public:
    explicit FreeHdEmbedNavigation(FreeHdEmbedSettings settings) : m_settings(std::move(settings)) {}

    // The view is about to write its own page.
    void armOwnPage() { m_ownPageArmed = true; }
    bool allows(const QString& url, bool mainFrame);
    // A request of the view's pages: the host rule, but for the view's own page, which as
    // a main-frame navigation has passed `allows` already.
    bool allowsRequest(const QString& url, bool mainFrame) const;

private:
    FreeHdEmbedSettings m_settings;
    bool m_ownPageArmed = false;
};

}  // namespace kx

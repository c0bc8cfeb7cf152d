// The hero's information for a view: built from the hero card and the title's detail as
// it arrives, with a flag that is on while the detail loads and nothing is known yet.
#pragma once

#include "features/home/home_hero.h"
#include "platform/provider/async_value.h"
#include "platform/provider/provider_container.h"

#include <QObject>

namespace kx {

class WatchHeroInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString qualityTag READ qualityTag NOTIFY changed)
    Q_PROPERTY(QString episodeTag READ episodeTag NOTIFY changed)
    Q_PROPERTY(QString languageLine READ languageLine NOTIFY changed)
    Q_PROPERTY(int episodeNumber READ episodeNumber NOTIFY changed)
    Q_PROPERTY(QString image READ image NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    Q_PROPERTY(bool hasLatestEpisode READ hasLatestEpisode NOTIFY changed)

public:
    WatchHeroInfo(ProviderContainer& container, MovieCard hero, QObject* parent = nullptr);

    const HomeHeroInfo& info() const { return m_info; }
    bool loading() const { return m_loading; }
    QString qualityTag() const { return m_info.qualityTag; }
    QString episodeTag() const { return m_info.episodeTag.value_or(QString()); }
    QString languageLine() const { return m_info.languageLine; }
    // 0 when unknown.
    int episodeNumber() const { return int(m_info.episodeNumber.value_or(0)); }
    QString image() const { return m_info.image(); }
    QString description() const { return m_info.description(); }
    bool hasLatestEpisode() const { return m_info.latestEpisode.has_value(); }

signals:
    void changed();

private:
    void apply(const AsyncValue<MovieDetail>& detail);

    MovieCard m_hero;
    HomeHeroInfo m_info;
    bool m_loading = true;
    ProviderSubscription m_detailSubscription;
};

}  // namespace kx

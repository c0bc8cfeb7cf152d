// The state behind EpisodeDownloadSlot: one episode's entry of its title's offline
// states. It follows the title's map but reports a change only when its own entry
// changes, so a running download repaints its own row and no other.
#pragma once

#include "features/movie/episode_download_state.h"
#include "platform/provider/provider_container.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

// Completed green, downloading amber, queued, paused and none grey.
QColor episodeDownloadColor(std::optional<OfflineStatus> status);

class EpisodeDownloadWatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString movieId READ movieId WRITE setMovieId NOTIFY targetChanged)
    Q_PROPERTY(QString episodeId READ episodeId WRITE setEpisodeId NOTIFY targetChanged)
    Q_PROPERTY(bool hasLabel READ hasLabel NOTIFY stateChanged)
    Q_PROPERTY(QString label READ label NOTIFY stateChanged)
    Q_PROPERTY(QColor color READ color NOTIFY stateChanged)

public:
    explicit EpisodeDownloadWatch(QObject* parent = nullptr);
    // Tests give their own container; views use the app's.
    explicit EpisodeDownloadWatch(ProviderContainer* container, QObject* parent = nullptr);

    QString movieId() const { return m_movieId; }
    void setMovieId(const QString& movieId);
    QString episodeId() const { return m_episodeId; }
    void setEpisodeId(const QString& episodeId);

    std::optional<EpisodeDownloadState> state() const { return m_state; }
    bool hasLabel() const { return m_state && m_state->label().has_value(); }
    QString label() const { return m_state ? m_state->label().value_or(QString()) : QString(); }
    // Completed green, downloading amber, queued and paused grey.
    QColor color() const;

signals:
    void targetChanged();
    void stateChanged();

private:
    void resubscribe();
    void take(const EpisodeDownloadStates& states);

    ProviderContainer* m_container = nullptr;
    QString m_movieId;
    QString m_episodeId;
    std::optional<EpisodeDownloadState> m_state;
    ProviderSubscription m_subscription;
};

}  // namespace kx

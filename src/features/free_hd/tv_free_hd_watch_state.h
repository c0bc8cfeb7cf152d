// The watch page of a free episode on TV: it loads the title and the episode, picks a
// server and its stream by itself, opens the stream in the native engine once the page
// is drawn (after the metered-network question), and plays the next episode when one
// ends. Embed sources cannot play here: the frame says so and offers another server.
// There is no fall-back between sources; errors stay on the frame until the viewer
// retries or changes server.
#pragma once

#include "core/player/player_event.h"
#include "services/free_hd/free_hd_models.h"
#include "ui/tv/tv_error_state.h"
#include "platform/provider/async_value.h"
#include "platform/provider/provider_container.h"
#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace kx {

class PlayerEngine;
class Router;

// What the page shows for one build.
struct TvFreeHdWatchLayout {
    std::optional<FreeHdPlay> play;
    std::exception_ptr error;
    bool loading = false;
    QStringList servers;
    std::optional<QString> serverInUse;
    std::optional<FreeHdSource> picked;
    QList<FreeHdEpisode> episodes;
    std::optional<QString> latestKey;
    std::optional<QString> prevKey;
    std::optional<QString> nextKey;

    bool several() const { return servers.size() >= 2; }
    bool pickedStream() const { return picked && picked->kind == FreeHdSourceKind::m3u8; }
};

// The episodes of the first server of that name that has any; else of the first server
// that has any; else the title's own list.
QList<FreeHdEpisode> tvFreeHdEpisodesOf(const FreeHdDetail& detail, const std::optional<QString>& server);

class TvFreeHdWatchState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY changed)
    // The route's "tap", or none.
    Q_PROPERTY(QVariant tap READ tap WRITE setTap NOTIFY changed)
    // "skeleton", "error" (the title failed), "noKey" (no episode at all) or "page".
    Q_PROPERTY(QString pageView READ pageView NOTIFY changed)
    Q_PROPERTY(kx::TvErrorTexts errorTexts READ errorTexts NOTIFY changed)
    Q_PROPERTY(QString titleText READ titleText NOTIFY changed)
    Q_PROPERTY(QString sourceLine READ sourceLine NOTIFY changed)
    Q_PROPERTY(QString poster READ poster NOTIFY changed)
    Q_PROPERTY(QString frameText READ frameText NOTIFY changed)
    // One of the three fixed capital texts: small and spaced.
    Q_PROPERTY(bool frameFixed READ frameFixed NOTIFY changed)
    Q_PROPERTY(bool frameLoading READ frameLoading NOTIFY changed)
    Q_PROPERTY(bool frameFocusable READ frameFocusable NOTIFY changed)
    Q_PROPERTY(QString prevLabel READ prevLabel NOTIFY changed)
    Q_PROPERTY(bool prevEnabled READ prevEnabled NOTIFY changed)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY changed)
    Q_PROPERTY(bool nextAutofocus READ nextAutofocus NOTIFY changed)
    Q_PROPERTY(QString serverLabel READ serverLabel NOTIFY changed)
    Q_PROPERTY(bool serverEnabled READ serverEnabled NOTIFY changed)
    Q_PROPERTY(bool reloadEnabled READ reloadEnabled NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool has4k READ has4k NOTIFY changed)
    // The block of the episode list on show: its label, and its rows newest first as
    // maps of "key", "label", "note" and "current".
    Q_PROPERTY(QString asideLabel READ asideLabel NOTIFY changed)
    Q_PROPERTY(QVariantList asideRows READ asideRows NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    // The engine draws its picture in the frame (this build plays free HD with libmpv).
    Q_PROPERTY(bool showsVideo READ showsVideo NOTIFY changed)

public:
    explicit TvFreeHdWatchState(QObject* parent = nullptr);
    // Stops the engine while it plays.
    ~TvFreeHdWatchState() override;

    QString slug() const { return m_slug; }
    void setSlug(const QString& slug);
    QVariant tap() const;
    void setTap(const QVariant& tap);

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    QString pageView() const;
    TvErrorTexts errorTexts() const;
    std::optional<FreeHdDetail> detail() const;
    TvFreeHdWatchLayout layout() const;

    QString titleText() const;
    QString sourceLine() const;
    QString poster() const;
    QString frameText() const;
    bool frameFixed() const;
    bool frameLoading() const { return layout().loading; }
    bool frameFocusable() const;
    QString prevLabel() const;
    bool prevEnabled() const { return layout().prevKey.has_value(); }
    bool nextEnabled() const { return layout().nextKey.has_value(); }
    bool nextAutofocus() const;
    QString serverLabel() const;
    bool serverEnabled() const { return layout().several(); }
    bool reloadEnabled() const;
    QString hint() const;
    bool has4k() const { return app4kAlias().has_value(); }
    QString asideLabel() const;
    QVariantList asideRows() const;
    bool playing() const { return m_playing; }
    bool showsVideo() const { return m_video != nullptr; }

    std::optional<QString> currentKey() const { return m_currentKey; }
    std::optional<QString> chosenServer() const { return m_chosenServer; }
    std::optional<QString> message() const { return m_message; }

    // OK on the frame.
    Q_INVOKABLE void activateFrame();
    // A key pressed inside the frame: Left, Right and Up run their action when it
    // exists; the result says whether the key was used. A held key acts once: its
    // repeats are used up without acting.
    Q_INVOKABLE bool frameKey(int key, bool repeat = false);
    Q_INVOKABLE void select(const QString& key);
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    Q_INVOKABLE void nextServer();
    Q_INVOKABLE void setServer(const QString& name);
    Q_INVOKABLE void reload();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void open4k();

signals:
    void changed();

private:
    void rebuild();
    void follow();
    void scheduleOpen(const QString& marker, const FreeHdPlay& play, const FreeHdSource& source);
    QCoro::Task<> openSource(FreeHdPlay play, FreeHdSource source);
    QCoro::Task<bool> meteredOk(FreeHdPlay play);
    std::shared_ptr<PlayerEngine> ensureEngine();
    // Puts the engine's picture into the frame before the first file opens: libmpv draws
    // only into a view that exists when the file starts.
    void placeVideo();
    void onEvent(const PlayerEvent& event);
    std::optional<QString> app4kAlias() const;
    std::optional<FreeHdEpisodeRef> reference() const;

    ProviderContainer* m_container = nullptr;
    QPointer<Router> m_router;
    QString m_slug;
    std::optional<QString> m_queryKey;

    std::optional<QString> m_currentKey;
    std::optional<QString> m_chosenServer;
    std::optional<QString> m_openedMarker;
    std::optional<QString> m_message;
    bool m_playing = false;
    QMetaObject::Connection m_engineEvents;
    std::shared_ptr<PlayerEngine> m_engine;
    QPointer<QQuickItem> m_video;
    std::optional<QString> m_nextKey;

    std::optional<AsyncValue<FreeHdDetail>> m_detail;
    std::optional<FreeHdEpisodeRef> m_followedRef;
    std::optional<AsyncValue<FreeHdPlay>> m_play;
    ProviderSubscription m_detailSub;
    ProviderSubscription m_playSub;
    ProviderSubscription m_engineHold;
};

}  // namespace kx

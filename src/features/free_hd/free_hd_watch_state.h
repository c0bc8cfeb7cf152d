// The state of a free title's watch page: which episode and server are asked for, the
// sources of the episode's answer that may be shown, which one is on show and the order
// in which the page falls back on a failure, what the player frame shows and says, and
// where a tap plays: the desktop player page, the native engine, the system browser or
// the embed web view inside the frame.
#pragma once

#include "core/layout/form_factor.h"
#include "core/player/player_event.h"
#include "services/free_hd/free_hd_models.h"
#include "features/free_hd/free_hd_playback.h"
#include "platform/provider/async_value.h"
#include "platform/provider/provider_container.h"
#include "platform/router/route_location.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace kx {

class PlayerEngine;
class Router;


// What the player frame shows.
struct FreeHdWatchFrame {
    enum class Kind {
        spinner,      // "Đang tải"
        message,      // `text`, with the action `actionLabel` when it is not empty
        webView,      // the embed web view of `url`
        launchTile,   // one tap target: `title` in the middle, `label` spoken
    };
    Kind kind = Kind::spinner;
    QString text;
    QString actionLabel;
    QString url;
    QString title;
    QString label;

    bool operator==(const FreeHdWatchFrame&) const = default;
};

// The frame's text for a failed episode answer.
QString freeHdFrameErrorText(const std::exception_ptr& error);

class FreeHdWatchScreenState {
public:
    // `snack` shows a short text at the bottom of the window (none: no snack host).
    using Snack = std::function<void(const QString& text)>;

    FreeHdWatchScreenState(ProviderContainer& container, Router* router, QString slug);
    ~FreeHdWatchScreenState();
    FreeHdWatchScreenState(const FreeHdWatchScreenState&) = delete;
    FreeHdWatchScreenState& operator=(const FreeHdWatchScreenState&) = delete;

    // Reads the page's query ("tap", "may-chu") the first time only and starts
    // following the section switch, the title and the episode.
    void open(const RouteQuery& query);

    void setSnack(Snack snack) { m_snack = std::move(snack); }
    // Called after every change of what the page shows.
    void setOnChanged(std::function<void()> onChanged) { m_onChanged = std::move(onChanged); }
    // The build context the desktop player page is pushed from.
    void setContext(QQuickItem* context) { m_context = context; }

    const QString& slug() const { return m_slug; }
    bool enabled() const { return m_enabled; }
    std::optional<QString> episodeKey() const { return m_episodeKey; }
    std::optional<QString> serverName() const { return m_serverName; }
    std::optional<int> chosenIndex() const { return m_chosenIndex; }
    std::optional<int> chosenRange() const { return m_chosenRange; }
    int reloadCount() const { return m_reloadCount; }

    // Worked out from the data at every use.
    std::optional<FreeHdDetail> detail() const;
    bool detailFailed() const;
    // The title's failure, while it shows.
    std::exception_ptr detailError() const;
    std::optional<QString> keyInUse() const;
    std::optional<FreeHdEpisodeRef> reference() const;
    std::optional<FreeHdPlay> play() const;
    QList<FreeHdSource> sources() const;
    int currentIndex() const;
    std::optional<FreeHdSource> currentSource() const;
    std::optional<QString> serverShown() const;
    FreeHdWatchFrame frame(bool desktopLayout) const;
    bool isDesktopPlatform() const;

    // The stream and embed sources of the answer whose embeds pass the embed rules.
    QList<FreeHdSource> sourcesOf(const std::optional<FreeHdPlay>& play) const;
    // The chosen position when it lies within the list, else the preferred pick.
    int currentIndexOf(const QList<FreeHdSource>& sources) const;
    // The episode has embeds and the build names no embed host to show them from.
    bool embedsOffInThisBuild() const;
    FreeHdPlayerArgs args(const std::optional<FreeHdPlay>& play, const QList<FreeHdSource>& list, int position) const;

    // The tap on the frame's tile.
    QCoro::Task<> tapTile();
    // An embed in the frame failed to load: the next source, if any.
    void embedFailed();
    void pickServer(const QString& name);
    void pickRange(int index);
    void reload();
    void goEpisode(const QString& key);
    // Retries the failed episode answer.
    void retryEpisode();

private:
    void changed();
    void followEpisode();
    QCoro::Task<> playM3u8(FreeHdPlay play, QList<FreeHdSource> sources, int position);
    QCoro::Task<> openWebWatch(FreeHdPlay play);
    void onNativeEvent(const PlayerEvent& event);
    std::optional<FreeHdSource> advance(const QList<FreeHdSource>& sources, int position);
    void snack(const QString& text) const;

    ProviderContainer& m_container;
    QPointer<Router> m_router;
    QPointer<QQuickItem> m_context;
    QString m_slug;
    std::optional<QString> m_episodeKey;
    std::optional<QString> m_serverName;
    std::optional<int> m_chosenIndex;
    std::optional<int> m_chosenRange;
    int m_reloadCount = 0;
    bool m_queryRead = false;
    std::optional<FreeHdPlay> m_nativePlay;
    std::shared_ptr<PlayerEngine> m_engine;
    std::optional<DeviceKind> m_deviceKind;

    bool m_enabled = true;
    std::optional<AsyncValue<FreeHdDetail>> m_detail;
    std::optional<FreeHdEpisodeRef> m_followedRef;
    std::optional<AsyncValue<FreeHdPlay>> m_play;
    ProviderSubscription m_enabledSub;
    ProviderSubscription m_detailSub;
    ProviderSubscription m_playSub;
    ProviderSubscription m_engineHold;
    QMetaObject::Connection m_engineEvents;
    QObject m_events;  // context of the engine connection, gone with the state
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    Snack m_snack;
    std::function<void()> m_onChanged;
};

}  // namespace kx

// The desktop build's full-window player: drives the engine it is given (never creates or
// disposes it), keeps the controls' auto-hide, the resume notice, the buffer wait, the
// keyboard, wheel and remote keys, fullscreen, minimize and exit, and composes the rest:
// the panels (win_player_panels), the seek row (win_seek_row), the controls row
// (win_controls_row), the network reading (win_network_watch) and the remote's focus
// (win_remote_focus). WinPlayerScreen.qml only lays it out.
#pragma once

#include "core/netquality/net_kind.h"
#include "core/player/desktop_player_status.h"
#include "core/player/playback_request.h"
#include "core/player/thumbnail_vtt.h"
#include "services/player/win_controls_row.h"
#include "services/player/win_network_watch.h"
#include "services/player/win_player_panels.h"
#include "services/player/win_player_rules.h"
#include "services/player/win_remote_focus.h"
#include "services/player/win_seek_row.h"
#include "platform/async/serial_queue.h"
#include "ui/nav/window_key_watch.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;

namespace kx {

class DesktopPlayerEngine;
class NetDetailPanelState;
class ProviderContainer;
class SessionClock;
class SessionTimer;
class ThumbnailTrackLoader;
class TuLuyenBarState;
class UpNextController;
class WindowFullscreen;
struct PlayerGestureSettings;

// What the owner hands the screen. Callbacks left empty are absent.
struct WinPlayerScreenArgs {
    PlaybackRequest request;
    DesktopPlayerEngine* engine = nullptr;
    bool autoOpen = false;
    double bitrateKbps = 0;
    QList<PlayerVariantOption> variants;
    std::optional<QString> selectedVariantId;
    std::function<void(const PlayerVariantOption&)> onVariant;
    std::optional<QString> nextEpisodeTitle;
    std::function<void()> onNext;
    bool offline = false;
    NetKind netKind = NetKind::other;
    QString sourceLabel;
    std::function<void()> onSpeedTest;
    std::function<void()> onDownload;
    std::function<void()> onLighter;
    std::shared_ptr<ThumbnailTrackLoader> thumbnailLoader;
    std::optional<bool> subtitleAdjustable;
    std::function<void()> onSubtitlePanelClosed;
    std::function<void()> onExit;
    std::shared_ptr<WindowFullscreen> fullscreen;
    std::chrono::milliseconds hideAfter{3000};
    std::shared_ptr<SessionClock> clock;  // timers and the time stamped on samples
    std::function<void()> onMinimize;
    // A page of its own over the window (the free HD player), which has no other way out
    // by keys: Escape with nothing open over the picture leaves it, as "Quay lại" does.
    bool escapeLeaves = false;
    bool startFullscreen = false;
    QList<PlayerEpisodeItem> episodes;
    std::optional<QString> currentEpisodeId;
    std::function<void(const QString&)> onEpisode;
    UpNextController* upNext = nullptr;
    std::function<void()> onSwitchAfterError;
    std::optional<QString> mirrorLabel;
    std::optional<QString> mirrorTargetLabel;
    std::function<void()> onSwitchMirror;
    // Where subtitle shortcuts and gesture settings are read; the view's screen context
    // when none is given.
    ProviderContainer* container = nullptr;
    // Whether the screen's route is the current one; by default the view is topmost.
    std::function<bool()> routeOnTop;
    // A view already drawing the engine's picture, taken over instead of building one: its
    // renderer never changes hands, which would turn libmpv's video off mid-file.
    QPointer<QQuickItem> video;
    // An owner that keeps the picture itself puts it into the screen's video host.
    std::function<void(QQuickItem* host)> placeVideo;
};

class WinPlayerScreen : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(WinPlayerScreenState)
    QML_UNCREATABLE("made by the screen's owner")
    // The view this state drives: keys are watched on its window.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    // On the TV layout a remote drives the player: OK, Back and the arrows (see handleKey).
    Q_PROPERTY(bool remote READ remote NOTIFY viewChanged)

    // Time-bound values, changed on every position tick.
    Q_PROPERTY(double playedFraction READ playedFraction NOTIFY timeChanged)
    Q_PROPERTY(double bufferedFraction READ bufferedFraction NOTIFY timeChanged)
    Q_PROPERTY(QString shownTimeText READ shownTimeText NOTIFY timeChanged)
    Q_PROPERTY(bool showSkipIntro READ showSkipIntro NOTIFY timeChanged)
    Q_PROPERTY(QString bufferWaitText READ bufferWaitText NOTIFY timeChanged)
    Q_PROPERTY(QVariantMap seekPreview READ seekPreview NOTIFY timeChanged)
    // The seek slider's value and range, in seconds (0 while the duration is unknown).
    Q_PROPERTY(double positionSec READ positionSec NOTIFY timeChanged)
    Q_PROPERTY(double durationSec READ durationSec NOTIFY timeChanged)

    // Everything else.
    Q_PROPERTY(bool controlsShown READ controlsShown NOTIFY changed)
    Q_PROPERTY(QString titleText READ titleText NOTIFY changed)
    // The picture's own name: it holds the focus while the controls are hidden.
    Q_PROPERTY(QString frameName READ frameName NOTIFY changed)
    Q_PROPERTY(QString sourceLine READ sourceLine NOTIFY changed)
    Q_PROPERTY(bool offline READ offline CONSTANT)
    Q_PROPERTY(QObject* engine READ engineObject NOTIFY changed)
    Q_PROPERTY(bool showNetworkBadge READ showNetworkBadge NOTIFY changed)
    Q_PROPERTY(int netLevel READ netLevel NOTIFY changed)
    Q_PROPERTY(bool networkPanelOpen READ networkPanelOpen NOTIFY changed)
    Q_PROPERTY(bool showNetworkPanel READ showNetworkPanel NOTIFY changed)
    Q_PROPERTY(QObject* netPanel READ netPanelObject CONSTANT)
    Q_PROPERTY(bool showMirrorRow READ showMirrorRow NOTIFY changed)
    Q_PROPERTY(QString mirrorLabelText READ mirrorLabelText NOTIFY changed)
    Q_PROPERTY(QString mirrorTargetText READ mirrorTargetText NOTIFY changed)
    Q_PROPERTY(QString mirrorAccessibleName READ mirrorAccessibleName NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(QString playPauseLabel READ playPauseLabel NOTIFY changed)
    Q_PROPERTY(bool showCenterPlay READ showCenterPlay NOTIFY changed)
    Q_PROPERTY(QString centerPlayLabel READ centerPlayLabel NOTIFY changed)
    Q_PROPERTY(QString overlayKind READ overlayKind NOTIFY changed)
    Q_PROPERTY(QString overlayText READ overlayText NOTIFY changed)
    Q_PROPERTY(QVariantList overlayButtons READ overlayButtons NOTIFY changed)
    Q_PROPERTY(bool showTuLuyen READ showTuLuyen NOTIFY changed)
    Q_PROPERTY(QObject* tuLuyen READ tuLuyenObject CONSTANT)
    Q_PROPERTY(double volumeValue READ volumeValue NOTIFY changed)
    Q_PROPERTY(QVariantList qualityEntries READ qualityEntries NOTIFY changed)
    Q_PROPERTY(int qualityIndex READ qualityIndex NOTIFY changed)
    Q_PROPERTY(QVariantList audioEntries READ audioEntries NOTIFY changed)
    Q_PROPERTY(int audioIndex READ audioIndex NOTIFY changed)
    Q_PROPERTY(bool showSubtitleToggle READ showSubtitleToggle NOTIFY changed)
    Q_PROPERTY(bool subtitlesOn READ subtitlesOn NOTIFY changed)
    Q_PROPERTY(bool showSubtitleMenu READ showSubtitleMenu CONSTANT)
    Q_PROPERTY(bool subtitleStyleable READ subtitleStyleable CONSTANT)
    Q_PROPERTY(bool hasSubtitleUrl READ hasSubtitleUrl NOTIFY changed)
    Q_PROPERTY(bool subtitlePanelOpen READ subtitlePanelOpen NOTIFY changed)
    Q_PROPERTY(QVariantList speedEntries READ speedEntries CONSTANT)
    Q_PROPERTY(int speedIndex READ speedIndex NOTIFY changed)
    Q_PROPERTY(bool showEpisodeButton READ hasEpisodePanel NOTIFY changed)
    Q_PROPERTY(QString nextEpisodeTitle READ nextEpisodeTitle NOTIFY changed)
    Q_PROPERTY(QString fullscreenLabel READ fullscreenLabel NOTIFY changed)
    Q_PROPERTY(QString hintText READ hintText NOTIFY changed)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    Q_PROPERTY(QObject* upNext READ upNextObject CONSTANT)
    Q_PROPERTY(bool bufferWaiting READ bufferWaiting NOTIFY changed)
    Q_PROPERTY(int resumeSec READ resumeSec NOTIFY changed)
    Q_PROPERTY(QString flashText READ flashText NOTIFY changed)
    Q_PROPERTY(double volumeFlash READ volumeFlash NOTIFY changed)
    Q_PROPERTY(bool episodePanelOpen READ episodePanelOpen NOTIFY changed)
    Q_PROPERTY(QVariantList episodeRows READ episodeRows NOTIFY changed)
    Q_PROPERTY(double episodeScrollY READ episodeScrollY NOTIFY changed)
    Q_PROPERTY(double episodeDragOffset READ episodeDragOffset NOTIFY changed)
    // The controls row: each present control's place, "bar" or "menu" (absent ones have
    // none), the menu's rows ({key, label}) in bar order, and the overflow menu itself.
    Q_PROPERTY(QVariantMap barPlaces READ barPlaces NOTIFY changed)
    Q_PROPERTY(QVariantList barMenuRows READ barMenuRows NOTIFY changed)
    Q_PROPERTY(bool hasBarMenu READ hasBarMenu NOTIFY changed)
    Q_PROPERTY(bool barMenuOpen READ barMenuOpen NOTIFY changed)
    Q_PROPERTY(bool showBarMenu READ showBarMenu NOTIFY changed)
    Q_PROPERTY(double barSpacing READ barSpacing CONSTANT)
    Q_PROPERTY(double barGroupGap READ barGroupGap CONSTANT)
    // The resume notice's distance from the top, clear of the cultivation bar.
    Q_PROPERTY(double resumeNoticeTop READ resumeNoticeTop NOTIFY changed)

public:
    static constexpr double episodeRowHeight = WinPlayerPanels::episodeRowHeight;
    static constexpr double bufferWaitTargetSec = 120;

    explicit WinPlayerScreen(WinPlayerScreenArgs args, QObject* parent = nullptr);
    ~WinPlayerScreen() override;

    QQuickItem* view() const { return m_view; }
    void setView(QQuickItem* view);
    // The owner's newer choices (qualities, episodes, mirrors, actions); the engine, its
    // picture, the clock and full-screen switch stay.
    void updateArgs(WinPlayerScreenArgs args);
    // A new engine from the owner: the status listener moves to it.
    void setEngine(DesktopPlayerEngine* engine);

    // The request shown: the engine's, else the one given.
    const PlaybackRequest& shownRequest() const;
    const DesktopPlayerStatus& status() const;

    // The global key handler; true when the key was handled.
    bool handleKey(const QKeyEvent& event);
    std::optional<bool> focusedControlKey(int key, bool repeat);
    bool remote() const;
    // The subtitle line's lift above the bottom edge, in percent of the player's height.
    int subtitleLift() const;

    double playedFraction() const;
    double positionSec() const;
    double durationSec() const;
    double bufferedFraction() const;
    QString shownTimeText() const;
    bool showSkipIntro() const;
    QString bufferWaitText() const;
    QVariantMap seekPreview() const;

    bool controlsShown() const;
    QString titleText() const;
    QString frameName() const;
    QString sourceLine() const;
    bool offline() const { return m_args.offline; }
    QObject* engineObject() const;
    bool showNetworkBadge() const;
    int netLevel() const;
    bool networkPanelOpen() const { return m_panels.networkOpen(); }
    bool showNetworkPanel() const;
    QObject* netPanelObject() const;
    bool showMirrorRow() const;
    QString mirrorLabelText() const;
    QString mirrorTargetText() const;
    QString mirrorAccessibleName() const;
    bool playing() const;
    QString playPauseLabel() const;
    bool showCenterPlay() const;
    QString centerPlayLabel() const;
    QString overlayKind() const;
    QString overlayText() const;
    QVariantList overlayButtons() const;
    bool showTuLuyen() const;
    QObject* tuLuyenObject() const;
    double volumeValue() const;
    QVariantList qualityEntries() const;
    int qualityIndex() const;
    QVariantList audioEntries() const;
    int audioIndex() const;
    bool showSubtitleToggle() const { return status().hasSubtitles; }
    bool subtitlesOn() const { return status().subtitlesEnabled; }
    bool showSubtitleMenu() const { return m_args.subtitleAdjustable.has_value(); }
    bool subtitleStyleable() const { return m_args.subtitleAdjustable.value_or(false); }
    bool hasSubtitleUrl() const;
    bool subtitlePanelOpen() const { return m_panels.subtitlesOpen(); }
    QVariantList speedEntries() const;
    int speedIndex() const;
    bool hasEpisodePanel() const;
    QString nextEpisodeTitle() const { return m_args.nextEpisodeTitle.value_or(QString()); }
    QString fullscreenLabel() const;
    QString hintText() const;
    QString durationText() const;
    QObject* upNextObject() const;
    bool bufferWaiting() const { return m_bufferWaiting; }
    int resumeSec() const { return int(m_resumeSec.value_or(0)); }
    QString flashText() const { return m_flashText.value_or(QString()); }
    double volumeFlash() const { return m_volumeFlash.value_or(-1); }
    bool episodePanelOpen() const { return m_panels.episodesOpen(); }
    QVariantList episodeRows() const;
    double episodeScrollY() const { return m_panels.episodeScrollY(); }
    double episodeDragOffset() const { return m_panels.episodeDragOffset(); }
    // The present controls of the row, in bar order, with the widths the view measured.
    QList<WinBarControl> barControls() const;
    WinBarFit barFit() const;
    QVariantMap barPlaces() const;
    QVariantList barMenuRows() const;
    bool hasBarMenu() const { return m_controlsRow.hasMenu(barPresence()); }
    bool barMenuOpen() const { return m_panels.barMenuOpen(); }
    bool showBarMenu() const;
    double resumeNoticeTop() const;
    static double barSpacing() { return winBarSpacing; }
    static double barGroupGap() { return winBarGroupGap; }
    bool fullscreenOn() const { return m_fullscreen; }
    bool exiting() const { return m_exiting; }
    const std::optional<NetQualityReading>& reading() const { return m_network.reading(); }
    const QList<ThumbnailCue>& thumbnailCues() const { return m_seekRow.cues(); }

    // Activity: shows the controls and restarts the hide wait.
    Q_INVOKABLE void poke();
    // A drop-down's list opened or closed: the controls stay up while one is open.
    Q_INVOKABLE void holdForList(bool open);
    // Pointer movement over the player; only a new position counts as activity.
    Q_INVOKABLE void pointerMoved(double x, double y);
    Q_INVOKABLE void playOrPause();
    Q_INVOKABLE void playNext();
    // A single tap on the picture. In the phone layout a tap on a picture without its
    // controls brings them up first, as a touch screen user expects; it pauses once they show.
    Q_INVOKABLE void videoTap(bool phoneLayout = false);
    Q_INVOKABLE void videoDoubleTap();
    // A scroll over the video: one volume step per event, up is louder.
    Q_INVOKABLE void wheel(double deltaY);
    Q_INVOKABLE void seekBy(double seconds);
    // A second the seek slider was set to (keys, a screen reader); clamped to the duration.
    Q_INVOKABLE void seekTo(double seconds);
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void chooseQuality(int index);
    Q_INVOKABLE void chooseAudio(int index);
    Q_INVOKABLE void setSubtitles(bool on);
    Q_INVOKABLE void chooseSpeed(int index);
    Q_INVOKABLE void toggleSubPanel();
    Q_INVOKABLE void closeSubPanel();
    Q_INVOKABLE void toggleNetworkPanel();
    Q_INVOKABLE void pressNetHint(int kind);
    Q_INVOKABLE void switchMirror();
    Q_INVOKABLE void openEpisodePanel(double screenHeight);
    Q_INVOKABLE void closeEpisodePanel();
    Q_INVOKABLE void chooseEpisode(const QString& id);
    Q_INVOKABLE void episodeDragStart();
    Q_INVOKABLE void episodeDragUpdate(double dx, double panelWidth);
    Q_INVOKABLE void episodeDragEnd(double velocity);
    Q_INVOKABLE void skipIntro();
    Q_INVOKABLE void resumeFromStart();
    Q_INVOKABLE void startBufferWait();
    Q_INVOKABLE void endBufferWait();
    Q_INVOKABLE void back();
    Q_INVOKABLE void toggleFullscreen();
    Q_INVOKABLE void exitFullscreen();
    Q_INVOKABLE void minimize();
    Q_INVOKABLE void exit();
    Q_INVOKABLE void pressOverlayButton(const QString& key);
    // Seek row: x within the row of `width`.
    Q_INVOKABLE void seekTap(double x, double width);
    Q_INVOKABLE void seekDrag(double x, double width);
    Q_INVOKABLE void seekDragEnd();
    Q_INVOKABLE void seekHover(double x, double width);
    Q_INVOKABLE void seekLeave();
    // The controls row's width and each control's own width by key ("menu": the
    // overflow button), as laid out.
    Q_INVOKABLE void measureBar(double rowWidth, const QVariantMap& widths);
    // The player's width and the sizes of the resume notice and the cultivation bar.
    Q_INVOKABLE void measureCards(double width, double noticeWidth, double badgeWidth, double badgeHeight);
    Q_INVOKABLE void toggleBarMenu();
    Q_INVOKABLE void closeBarMenu();
    // The focus node's handler: the arrows are kept from moving the focus.
    Q_INVOKABLE bool blocksFocusKey(int key) const;
    // Puts the engine's video item into `host`, once.
    Q_INVOKABLE void attachVideo(QQuickItem* host);
    // Hands the picture's view back to the owner, which keeps it drawing (its renderer
    // alive) while the next file opens; null when the owner places the picture itself.
    QQuickItem* releaseVideo();
    // What a remote moves over: the item holding the focus while no control has it, and
    // the rows of controls from top to bottom.
    Q_INVOKABLE void attachRemote(QQuickItem* home, const QVariantList& rows);
    // The bottom bar's and the player's heights, for the subtitle lift.
    Q_INVOKABLE void measureBottomBar(double barHeight, double playerHeight);

signals:
    void viewChanged();
    void changed();
    void timeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DesktopPlayerEngine* engine() const;
    void onStatus();
    void track();
    void loadThumbnails(const PlaybackRequest& request);
    void checkResumeNotice();
    void checkBufferWait();
    void scheduleHide();
    void stepVolume(int steps);
    void cycleAudio();
    bool subtitleShortcut(int key);
    bool onEscape();
    std::optional<bool> remoteKey(int key, bool repeat);
    bool remoteArrow(int key, bool repeat);
    bool remoteBack();
    QString openPanelName() const;
    QString panelRowName() const;
    WinBarPresence barPresence() const;
    void applySubtitleLift();
    bool routeIsCurrent() const;
    double bitrate() const;
    PlayerGestureSettings gestures() const;
    ProviderContainer* container() const;
    void showSubtitleFlash(const QString& text);
    void scheduleSubtitleApply();
    void startOnce(std::unique_ptr<SessionTimer>& slot, std::chrono::milliseconds delay, std::function<void()> fire);
    void cancelTimer(std::unique_ptr<SessionTimer>& slot);
    void rebuild();

    WinPlayerScreenArgs m_args;
    QPointer<DesktopPlayerEngine> m_engine;
    QMetaObject::Connection m_statusConnection;
    QPointer<QQuickItem> m_view;
    QPointer<QQuickItem> m_video;
    WindowKeyWatch m_keys{this};
    QMetaObject::Connection m_windowConnection;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::optional<DesktopPlayerStatus> m_lastLook;  // status as last shown, time fields aside

    bool m_controlsVisible = true;
    bool m_fullscreen = false;
    bool m_exiting = false;
    WinPlayerPanels m_panels;
    WinControlsRow m_controlsRow;
    std::array<double, 4> m_cardSizes{};  // player width, notice width, badge width and height
    std::optional<std::pair<double, double>> m_lastHover;
    WinSeekRow m_seekRow;
    bool m_bufferWaiting = false;
    std::optional<QString> m_flashText;
    std::optional<double> m_volumeFlash;
    std::optional<qint64> m_resumeSec;
    WinNetworkWatch m_network;

    std::unique_ptr<SessionTimer> m_hideTimer;
    int m_openLists = 0;
    std::unique_ptr<SessionTimer> m_resumeTimer;
    std::unique_ptr<SessionTimer> m_flashTimer;
    std::unique_ptr<SessionTimer> m_applyTimer;
    bool m_applyPending = false;
    std::unique_ptr<SessionTimer> m_volumeTimer;
    std::unique_ptr<SessionTimer> m_bufferTimer;

    WinRemoteFocus m_focus;
    std::optional<int> m_heldOk;  // an OK handled here, whose release is ours too
    double m_bottomBarHeight = 0;
    double m_playerHeight = 0;
    int m_askedLift = 0;

    SerialQueue m_subtitleQueue;
    NetDetailPanelState* m_netPanel = nullptr;
    TuLuyenBarState* m_tuLuyen = nullptr;
};

}  // namespace kx

// The shared player wherever it is not full screen: inline on the playing title's page
// and inside the mini window. It reads the view the hosted watch screen publishes and the
// engine's status, and asks the engine and the view's actions for everything it does.
// SharedPlayerFrame.qml only lays it out.
#pragma once

#include "core/player/desktop_player_status.h"
#include "core/player/thumbnail_vtt.h"
#include "services/player/shared_playback_view.h"
#include "platform/provider/provider_container.h"
#include "ui/screen_view_state.h"

#include <QPointer>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>

#include <functional>
#include <optional>

namespace kx {

class DesktopPlayerEngine;
class SharedPlaybackViewNotifier;
class TuLuyenBarState;

// The quality button's short text: "Tự động" for the automatic option, else the head of
// the label and its first "NN fps" part ("1080p · 60 FPS · 1,2 GB" gives "1080p 60fps").
QString sharedShortVariantLabel(const PlayerVariantOption& option);
// "+10 giây" forward, "−5 giây" (minus sign) backward.
QString sharedSeekFlashText(double stepSec, bool forward);

class SharedPlayerFrameState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool mini READ mini WRITE setMini NOTIFY changed)
    Q_PROPERTY(bool hasOpen READ hasOpen WRITE setHasOpen NOTIFY changed)
    Q_PROPERTY(bool hasBack READ hasBack WRITE setHasBack NOTIFY changed)
    Q_PROPERTY(double frameHeight READ frameHeight WRITE setFrameHeight NOTIFY changed)
    Q_PROPERTY(double bottomBarHeight READ bottomBarHeightValue CONSTANT)

    // "message", "inline" or "mini".
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    // The message form (also the inline frame's stop message and error).
    Q_PROPERTY(QString messageText READ messageText NOTIFY changed)
    Q_PROPERTY(bool messageBusy READ messageBusy NOTIFY changed)
    Q_PROPERTY(QVariantList messageActions READ messageActions NOTIFY changed)
    Q_PROPERTY(bool messageTappable READ messageTappable NOTIFY changed)
    Q_PROPERTY(bool messageClosable READ messageClosable NOTIFY changed)
    Q_PROPERTY(bool messageBack READ messageBack NOTIFY changed)

    // The engine whose picture the frame shows: from loading on, as the engine opens a
    // file only once its picture was drawn.
    Q_PROPERTY(QObject* videoEngine READ videoEngineObject NOTIFY changed)
    // The inline frame.
    Q_PROPERTY(QObject* engine READ engineObject NOTIFY changed)
    // "controls", "stop" or "error": what lies over the video.
    Q_PROPERTY(QString overlay READ overlay NOTIFY changed)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY changed)
    Q_PROPERTY(bool spinner READ spinner NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(QString playLabel READ playLabel NOTIFY changed)
    // What plays, "<title> · Tập N" as the full player's title line tells it; empty when
    // unknown.
    Q_PROPERTY(QString titleText READ titleText NOTIFY changed)
    Q_PROPERTY(bool showSkipIntro READ showSkipIntro NOTIFY timeChanged)
    Q_PROPERTY(QString flashText READ flashText NOTIFY changed)
    Q_PROPERTY(bool flashLeft READ flashLeft NOTIFY changed)
    Q_PROPERTY(int resumeSec READ resumeSec NOTIFY changed)
    Q_PROPERTY(QObject* upNext READ upNextObject NOTIFY changed)
    Q_PROPERTY(bool upNextPending READ upNextPending NOTIFY changed)
    Q_PROPERTY(QObject* tuLuyen READ tuLuyenObject CONSTANT)
    Q_PROPERTY(bool showQuality READ showQuality NOTIFY changed)
    Q_PROPERTY(QString qualityLabel READ qualityLabel NOTIFY changed)
    Q_PROPERTY(QVariantList variantEntries READ variantEntries NOTIFY changed)
    Q_PROPERTY(bool showSubtitles READ showSubtitles NOTIFY changed)
    Q_PROPERTY(bool subtitlesOn READ subtitlesOn NOTIFY changed)
    Q_PROPERTY(QString subtitleLabel READ subtitleLabel NOTIFY changed)
    Q_PROPERTY(QString timeText READ timeText NOTIFY timeChanged)
    Q_PROPERTY(double playedFraction READ playedFraction NOTIFY timeChanged)
    Q_PROPERTY(double bufferedFraction READ bufferedFraction NOTIFY timeChanged)
    // The seek bar as a slider, in seconds (0 while the duration is unknown).
    Q_PROPERTY(double positionSec READ positionSec NOTIFY timeChanged)
    Q_PROPERTY(double durationSec READ durationSec NOTIFY timeChanged)
    Q_PROPERTY(QVariantMap seekPreview READ seekPreview NOTIFY timeChanged)

public:
    static constexpr double seekBarTimelineHeight = 20;
    // The seek bar (40) over the row of time and buttons (44), and a small margin.
    static constexpr double bottomBarHeight = 88;
    // The subtitles never climb above the middle.
    static constexpr int maxSubtitleLift = 50;

    explicit SharedPlayerFrameState(QObject* parent = nullptr);
    ~SharedPlayerFrameState() override;

    bool mini() const { return m_mini; }
    void setMini(bool mini);
    bool hasOpen() const { return m_hasOpen; }
    void setHasOpen(bool on);
    bool hasBack() const { return m_hasBack; }
    void setHasBack(bool on);
    double frameHeight() const { return m_frameHeight; }
    void setFrameHeight(double height);
    double bottomBarHeightValue() const { return bottomBarHeight; }
    // Tests shorten the timers; the view leaves them.
    void setTimings(std::chrono::milliseconds hide, std::chrono::milliseconds flash, std::chrono::milliseconds notice,
                    std::chrono::milliseconds doubleTapWait);
    // Whether the frame's route lies on top; by default the view's shell is topmost.
    void setRouteOnTop(std::function<bool()> onTop) { m_routeOnTop = std::move(onTop); }
    // Where the view is read; the view's screen context when none is set.
    void setContainer(ProviderContainer* container);

    QString kind() const;
    QString messageText() const;
    bool messageBusy() const;
    QVariantList messageActions() const;
    bool messageTappable() const { return m_hasOpen; }
    bool messageClosable() const;
    bool messageBack() const { return m_hasBack && !m_mini; }

    QObject* videoEngineObject() const;
    DesktopPlayerEngine* videoEngine() const;
    QObject* engineObject() const;
    DesktopPlayerEngine* engine() const;
    QString overlay() const;
    bool controlsVisible() const;
    bool spinner() const;
    bool playing() const;
    QString playLabel() const { return playing() ? QStringLiteral("Tạm dừng") : QStringLiteral("Phát"); }
    QString titleText() const;
    bool showSkipIntro() const;
    QString flashText() const { return m_flash.value_or(QString()); }
    bool flashLeft() const { return m_flashLeft; }
    int resumeSec() const { return int(m_resumeSec.value_or(0)); }
    QObject* upNextObject() const;
    bool upNextPending() const;
    QObject* tuLuyenObject() const;
    bool showQuality() const;
    QString qualityLabel() const;
    QVariantList variantEntries() const;
    bool showSubtitles() const { return status().hasSubtitles; }
    bool subtitlesOn() const { return status().subtitlesEnabled; }
    QString subtitleLabel() const { return subtitlesOn() ? QStringLiteral("Tắt phụ đề") : QStringLiteral("Bật phụ đề"); }
    QString timeText() const;
    double playedFraction() const;
    double bufferedFraction() const;
    double positionSec() const;
    double durationSec() const;
    QVariantMap seekPreview() const;
    // How far the engine lifts the subtitles, in percent of the picture's height: over the
    // bottom bar while the inline controls show, else 0.
    int subtitleLift() const;
    const QList<ThumbnailCue>& cues() const { return m_cues; }

    const std::optional<SharedPlaybackView>& shownView() const { return m_view; }
    const DesktopPlayerStatus& status() const;

    // Starts reading the published view; the view calls it once its fields are set.
    Q_INVOKABLE void begin();
    // Gives the video host the engine's picture.
    Q_INVOKABLE void attachVideo(QQuickItem* host);

    Q_INVOKABLE void tap();
    Q_INVOKABLE void doubleTapDown(double x, double y);
    Q_INVOKABLE void doubleTap(double width);
    Q_INVOKABLE void playOrPause();
    Q_INVOKABLE void skipIntro();
    Q_INVOKABLE void toggleSubtitles();
    Q_INVOKABLE void openFullscreen();
    Q_INVOKABLE void resumeFromStart();
    Q_INVOKABLE void close();
    // "retry", "buyVip", "reopen" or "switchSource".
    Q_INVOKABLE void pressAction(const QString& key);
    Q_INVOKABLE void variantMenuOpened();
    // Empty when the menu closed without a pick.
    Q_INVOKABLE void variantMenuClosed(const QString& pickedId);
    Q_INVOKABLE void seekTap(double x, double width);
    // The seek bar set to a second (keys, a screen reader); clamped to the duration.
    Q_INVOKABLE void seekTo(double seconds);
    Q_INVOKABLE void seekDragStart(double x, double width);
    Q_INVOKABLE void seekDragUpdate(double x, double width);
    Q_INVOKABLE void seekDragEnd();
    Q_INVOKABLE void seekDragCancel();
    Q_INVOKABLE void seekHover(double x, double width);
    Q_INVOKABLE void seekLeave();
    // Shows the controls and restarts the hide timer.
    Q_INVOKABLE void poke();
    // The mouse resting on the bottom bar keeps the controls: hidden under it, the bar's
    // place would go to the skip-intro button, and a click meant for a bar button would
    // skip the intro instead.
    Q_INVOKABLE void pointerOverBar(bool over);
    // The keyboard focus entering the bottom bar (or the centre play button) shows the
    // controls, and they stay while it is inside, as under the pointer.
    Q_INVOKABLE void focusInBar(bool inside);

signals:
    void changed();
    void timeChanged();

private:
    ProviderContainer* container() const;
    void onView();
    void setEngine(DesktopPlayerEngine* engine);
    void onStatus();
    void loadThumbnails();
    void applySubtitleLift();
    void dropSubtitleLift();
    void scheduleHide();
    bool routeOnTop() const;
    void runSingleTap();
    int seekStepSec() const;
    QString selectedVariantId() const;
    double seekFractionAt(double x, double width) const;

    bool m_mini = false;
    bool m_hasOpen = false;
    bool m_hasBack = false;
    bool m_begun = false;
    double m_frameHeight = 0;
    // The lift last asked of the engine.
    int m_askedLift = 0;
    ProviderContainer* m_container = nullptr;
    std::shared_ptr<SharedPlaybackViewNotifier> m_notifier;
    QMetaObject::Connection m_viewConnection;
    std::optional<SharedPlaybackView> m_view;
    QPointer<DesktopPlayerEngine> m_engine;
    QMetaObject::Connection m_statusConnection;
    std::function<bool()> m_routeOnTop;

    bool m_controlsShown = true;
    bool m_pointerOverBar = false;
    bool m_focusInBar = false;
    QTimer m_hideTimer;
    QTimer m_flashTimer;
    QTimer m_noticeTimer;
    QTimer m_singleTapTimer;
    std::optional<QString> m_flash;
    bool m_flashLeft = false;
    std::optional<std::pair<double, double>> m_doubleTapPoint;
    std::optional<double> m_dragFraction;
    std::optional<double> m_hoverX;
    double m_seekBarWidth = 0;
    QList<ThumbnailCue> m_cues;
    std::optional<QString> m_thumbnailTrack;
    std::optional<qint64> m_resumeSec;
    TuLuyenBarState* m_tuLuyen = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace kx

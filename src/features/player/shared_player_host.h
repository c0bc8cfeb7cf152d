// The layer around the whole shell that hosts the shared player: it keeps the one hosted
// watch screen while something plays, decides per location where the player shows,
// places and drags the mini window, closes a mini player that ends badly, and closes the
// player when the account changes. SharedPlayerHost.qml only lays it out.
#pragma once

#include "services/session/session_state.h"
#include "services/player/shared_player_state.h"
#include "platform/provider/provider_container.h"
#include "ui/screen_view_state.h"

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>

namespace kx {

class SharedPlaybackViewNotifier;
class WatchScreenState;
enum class DeviceKind;

// The mini window's offset from its home corner, kept so that the window stays 16 inside
// the left, top and right edges and 16 above the bottom inset.
QPointF clampMiniOffset(QPointF offset, QSizeF area, QSizeF size, double bottomInset);
// 360 × 202.5 on a desktop, 200 × 112.5 elsewhere (both 16 : 9).
QSizeF sharedMiniSize(DeviceKind kind);
// The account rule: whether the player may go on after the session changed.
bool sharedPlayerSurvivesSession(const std::optional<SignedIn>& previous, const std::optional<SignedIn>& next);
// What held the keyboard as the player went full screen: the element, where it stood
// (in the scene), and the episode playing then.
struct FullscreenOpener {
    QPointer<QQuickItem> element;
    QRectF place;
    QString episodeId;
};
// Where the keyboard goes as the full-screen player is left: when it moved on from the
// opener's episode to `playing` (played on by itself, or another chosen in it), the
// element below `root` that plays `playing` (it declares `playsEpisode`: the episode's
// row) when one can take the focus; else the opener while it can; else, when the opener
// was made anew (the page's inline player is), the element standing nearest its place,
// its centre at most `reach` from the place's; else none, and the focus guard mends the
// loss.
QQuickItem* focusAfterFullscreen(const QQuickItem* root, const FullscreenOpener& opener, const QString& playing,
                                 qreal reach);
// Where the keyboard goes once a play started from the keys on a page shows its inline
// player below `root`: the player's first control while the element that started it
// (`opener`) can no longer take the focus (its page laid itself out anew around the
// player); none while the opener stands, or before the player is built and playing.
QQuickItem* focusOnStartedPlayer(const QQuickItem* root, const QQuickItem* opener);

class SharedPlayerHostState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // The router's location with its query; the window's size; the space kept free at the
    // bottom.
    Q_PROPERTY(QString location READ location WRITE setLocation NOTIFY changed)
    Q_PROPERTY(double areaWidth READ areaWidth WRITE setAreaWidth NOTIFY changed)
    Q_PROPERTY(double areaHeight READ areaHeight WRITE setAreaHeight NOTIFY changed)
    Q_PROPERTY(double bottomInset READ bottomInset WRITE setBottomInset NOTIFY changed)

    Q_PROPERTY(bool hasState READ hasState NOTIFY hasStateChanged)
    // "hidden", "inline", "mini" or "fullscreen".
    Q_PROPERTY(QString placement READ placementName NOTIFY changed)
    Q_PROPERTY(QString alias READ alias NOTIFY changed)
    Q_PROPERTY(QString episodeId READ episodeId NOTIFY changed)
    Q_PROPERTY(int generation READ generation NOTIFY changed)
    Q_PROPERTY(bool fullscreen READ fullscreen NOTIFY changed)
    Q_PROPERTY(double miniWidth READ miniWidth NOTIFY changed)
    Q_PROPERTY(double miniHeight READ miniHeight NOTIFY changed)
    Q_PROPERTY(double miniX READ miniX NOTIFY changed)
    Q_PROPERTY(double miniY READ miniY NOTIFY changed)

public:
    static constexpr double closeDragDistance = 48;

    explicit SharedPlayerHostState(QObject* parent = nullptr);
    ~SharedPlayerHostState() override;

    QString location() const { return m_location; }
    void setLocation(const QString& location);
    double areaWidth() const { return m_area.width(); }
    void setAreaWidth(double width);
    double areaHeight() const { return m_area.height(); }
    void setAreaHeight(double height);
    double bottomInset() const { return m_bottomInset; }
    void setBottomInset(double inset);
    // Where providers are read; the view's screen context when none is set.
    void setContainer(ProviderContainer* container) { m_container = container; }

    bool hasState() const { return m_state.has_value(); }
    SharedPlacement placement() const;
    QString placementName() const;
    QString alias() const { return m_state ? m_state->alias : QString(); }
    QString episodeId() const { return m_state ? m_state->episodeId : QString(); }
    int generation() const { return m_state ? m_state->generation : 0; }
    bool fullscreen() const { return m_state && m_state->fullscreen; }
    double miniWidth() const { return miniSize().width(); }
    double miniHeight() const { return miniSize().height(); }
    double miniX() const;
    double miniY() const;
    QPointF miniOffset() const { return clampedOffset(); }
    double draggedPastBottom() const { return m_pastBottom; }
    bool checkPending() const { return m_checkPending; }

    // Starts listening; the view calls it once.
    Q_INVOKABLE void begin();
    // The hosted watch screen tells who it is, and that it is gone.
    Q_INVOKABLE void adopt(QObject* screen);
    // The parking place of the shared picture.
    Q_INVOKABLE void setVideoParking(QQuickItem* parking);
    // The mini window, part of the player wherever the shell puts it in the item tree.
    Q_INVOKABLE void setMiniWindow(QQuickItem* mini) { m_mini = mini; }

    Q_INVOKABLE void dragStart();
    // The pointer moved by (dx, dy) since the last update.
    Q_INVOKABLE void dragUpdate(double dx, double dy);
    Q_INVOKABLE void dragEnd();
    Q_INVOKABLE void close();
    Q_INVOKABLE void openMovie();

signals:
    void changed();
    // Only when a player starts or ends: the hosted watch screen's loader follows it, and
    // must not be asked again while the screen it builds reports its first state.
    void hasStateChanged();

private:
    // Whether `item` is the layer, the mini window or in one of them.
    bool inPlayer(const QQuickItem* item) const;
    ProviderContainer* container() const;
    QSizeF miniSize() const;
    QPointF clampedOffset() const;
    void onState(const std::optional<SharedPlayerState>& next);
    void onSession(const std::optional<SignedIn>& next);
    void scheduleCheck();
    void runCheck();
    // Follows the window's focus: the last element outside the player's layer.
    void watchFocus(QQuickWindow* window);
    void noteFocus();
    // As full screen begins and ends.
    void fullscreenChanged(bool fullscreen);
    void giveFocusBack();
    // As a play starts outside full screen, and a few frames after.
    void focusStartedPlayer();

    QString m_location;
    QSizeF m_area;
    double m_bottomInset = 0;
    ProviderContainer* m_container = nullptr;
    bool m_begun = false;
    bool m_supported = false;
    std::optional<SharedPlayerState> m_state;
    std::optional<SignedIn> m_session;
    QPointF m_offset;
    double m_pastBottom = 0;
    bool m_checkPending = false;
    std::shared_ptr<SharedPlaybackViewNotifier> m_views;
    QMetaObject::Connection m_viewsConnection;
    ProviderSubscription m_stateSub;
    ProviderSubscription m_sessionSub;
    QPointer<WatchScreenState> m_screen;
    QMetaObject::Connection m_focusWatch;
    QPointer<QQuickItem> m_lastOutside;
    QPointer<QQuickItem> m_mini;
    FullscreenOpener m_opener;
    // Looks for the opener's place again while the page lays out its inline player.
    int m_returnTries = 0;
    // The element that held the keyboard as the player started, and where.
    QPointer<QQuickItem> m_starter;
    QString m_startLocation;
    int m_startTries = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace kx

// The state of the page a presented engine pushes: once its view exists it puts the inner
// engine's picture in place and builds the desktop player screen that opens the request.
#pragma once

#include "core/player/playback_request.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace kx {

class DesktopPlayerEngine;
class WinPlayerScreen;
struct WinPlayerScreenArgs;

class PresentedPlayerPage : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PresentedPlayerPageState)
    QML_UNCREATABLE("made by the presented engine")
    // The desktop player screen's state, once the view began.
    Q_PROPERTY(QObject* player READ playerObject NOTIFY playerChanged)
public:
    // `close`: takes the page's route away (the screen's exit, after it closed the engine).
    PresentedPlayerPage(PlaybackRequest request, DesktopPlayerEngine* engine, bool offline,
                        std::function<void()> close, QObject* parent = nullptr);

    // The view is shown: the view owns the page from now on.
    Q_INVOKABLE void begin(QQuickItem* view, QQuickItem* videoHost);
    // What the player screen is given: the request opened when it starts, no quality menu
    // or episodes, the stream's own bit rate, a direct source label and no full screen of
    // its own (the page already covers everything).
    WinPlayerScreenArgs playerArgs();
    // The page's close action.
    void close();
    WinPlayerScreen* player() const { return m_player; }
    QObject* playerObject() const;

signals:
    void playerChanged();

private:
    PlaybackRequest m_request;
    QPointer<DesktopPlayerEngine> m_engine;
    bool m_offline = false;
    std::function<void()> m_close;
    QPointer<QQuickItem> m_video;
    WinPlayerScreen* m_player = nullptr;
};

inline const QString presentedSourceLabel = QStringLiteral("NAS (trực tiếp)");
// The page's view file.
extern const QUrl presentedPlayerPageView;

}  // namespace kx

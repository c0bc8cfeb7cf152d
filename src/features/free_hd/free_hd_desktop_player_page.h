// A free title's episode over the whole window in the desktop player: the stream sources
// played in order, the next one opened on the same engine when the engine reports an
// error. The engine is the watched desktop one; this page never closes or disposes it.
#pragma once

#include "core/player/player_event.h"
#include "features/free_hd/free_hd_playback.h"
#include "platform/provider/provider.h"
#include "platform/provider/provider_container.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace kx {

class DesktopPlayerEngine;
class Router;
class WinPlayerScreen;
struct WinPlayerScreenArgs;

class FreeHdDesktopPlayerPage : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FreeHdDesktopPlayerPageState)
    QML_UNCREATABLE("made by the free HD player launcher")
    // The desktop player screen's state, once the view began.
    Q_PROPERTY(QObject* player READ playerObject NOTIFY playerChanged)

public:
    FreeHdDesktopPlayerPage(ProviderContainer& container, FreeHdPlayerArgs args, QObject* parent = nullptr);
    ~FreeHdDesktopPlayerPage() override;

    // The page's view is shown: stops the shared player, follows the desktop engine, puts
    // its picture into `videoHost` and builds the player screen, which opens the source.
    // The view owns the page from now on.
    Q_INVOKABLE void begin(QQuickItem* view, QQuickItem* videoHost);

    // The source on show: the first one asked for, kept within the sources.
    int index() const { return m_index; }
    const FreeHdPlayerArgs& args() const { return m_args; }
    WinPlayerScreenArgs playerArgs() const;
    WinPlayerScreen* player() const { return m_player; }
    QObject* playerObject() const;

signals:
    void playerChanged();

private:
    void follow(const std::shared_ptr<DesktopPlayerEngine>& engine);
    void onEvent(const PlayerEvent& event);
    // Where the episode was left earlier in this run.
    qint64 resumeSec() const;

    ProviderContainer& m_container;
    FreeHdPlayerArgs m_args;
    int m_index = 0;
    QPointer<QQuickItem> m_view;
    QPointer<QQuickItem> m_video;
    std::shared_ptr<DesktopPlayerEngine> m_engine;
    QMetaObject::Connection m_events;
    ProviderSubscription m_engineSub;
    WinPlayerScreen* m_player = nullptr;
};

// The page's view file, pushed on the root navigator.
extern const QUrl freeHdDesktopPlayerPageView;

// Pushes the page with the arguments on the root navigator, above the shell, and
// completes once it has left. Never throws.
QCoro::Task<> showFreeHdDesktopPlayerPage(QQuickItem* context, FreeHdPlayerArgs args);

using FreeHdDesktopPlayerLauncher = std::function<QCoro::Task<>(QQuickItem* context, FreeHdPlayerArgs args)>;
extern const Provider<FreeHdDesktopPlayerLauncher> freeHdDesktopPlayerLauncherProvider;

}  // namespace kx

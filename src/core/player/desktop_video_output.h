// Where a libmpv engine's picture goes: the output attaches to the engine's libmpv player
// once, before any file loads, and gives the views that show the picture.
#pragma once

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>

#include <functional>

class QQuickItem;

namespace kx {

class MpvPlayer;

class DesktopVideoOutput {
public:
    virtual ~DesktopVideoOutput() = default;

    // Completes once the player may load files, with libmpv options (name to value) that
    // the engine adds to its base options. `pausePlayer` pauses the way the engine does.
    virtual QCoro::Task<QMap<QString, QString>> attach(MpvPlayer& player, std::function<void()> pausePlayer) = 0;
    // A new item showing the picture; the caller owns it.
    virtual QQuickItem* build() = 0;
    virtual void dispose() = 0;
    // Shown beside the source in the player; empty shows nothing.
    virtual QString label() const = 0;
    // Whether libmpv's video-output failures of this output reach the engine's callback.
    virtual bool reportsFailures() const = 0;
};

}  // namespace kx

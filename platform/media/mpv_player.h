// One libmpv player: its handle, and one event pump on a thread of its own that hands
// everything libmpv reports to the UI loop. The UI thread never waits on libmpv: the
// handle is made on a worker, property writes, reads and commands are asynchronous and
// their replies come back through the pump, and the load hooks are answered by the pump
// from values captured when the load was asked for.
#pragma once

#include <mpv/client.h>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

namespace kx {

struct MpvApi;
struct MpvPlayerPump;

// The player's handle as its renderers hold it, from any thread. The handle is destroyed
// only after every enlisted renderer was released.
class MpvRenderSource {
public:
    explicit MpvRenderSource(std::shared_ptr<MpvPlayerPump> pump) : m_pump(std::move(pump)) {}

    // Counts one more renderer; false (and nothing counted) once the player is disposed.
    bool enlistRenderer() const;
    void releaseRenderer() const;
    bool isDisposed() const;
    mpv_handle* handle() const;
    const MpvApi& api() const;

private:
    std::shared_ptr<MpvPlayerPump> m_pump;
};

// A libmpv call that failed, with libmpv's error text.
class MpvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MpvPlayerSetup {
    QList<QPair<QByteArray, QByteArray>> optionsBeforeInit;
    QList<QByteArray> observed;  // properties reported through propertyChanged
    QByteArray logLevel;         // empty: no log messages
};

// What the load hooks write for the file being loaded.
struct MpvLoadValues {
    QStringList headerFields;      // "Name: value", one entry each (commas stay inside)
    std::optional<QString> start;  // seconds as libmpv reads them
};

class MpvPlayer : public QObject {
    Q_OBJECT
public:
    // Makes and initialises a handle on a worker thread and starts its pump. Fails with
    // MpvError.
    static QCoro::Task<std::unique_ptr<MpvPlayer>> create(const MpvApi& api, MpvPlayerSetup setup);
    ~MpvPlayer() override;

    // Each fails with MpvError, also once the player is disposed.
    QCoro::Task<> setProperty(QString name, QString value);
    QCoro::Task<QString> propertyText(QString name);
    QCoro::Task<> command(QStringList arguments);

    // The values the next loads' hooks write.
    void setLoadValues(MpvLoadValues values);

    // Stops reporting, fails what is still waiting, and destroys the handle on the pump's
    // thread `destroyAfter` later. Later calls do nothing.
    void dispose(std::chrono::milliseconds destroyAfter = std::chrono::seconds(5));
    bool isDisposed() const;

    // Handles of this process that were destroyed so far.
    static int destroyedHandles();

    // What a renderer on another thread needs to draw this player (mpv_gl_renderer.h).
    MpvRenderSource renderSource() const;

Q_SIGNALS:
    // An observed property; an invalid value when libmpv has none.
    void propertyChanged(const QString& name, const QVariant& value);
    void logMessage(const QString& prefix, const QString& level, const QString& text);
    void fileStarted();
    void fileEnded();
    // The player was disposed: renderers should let go of it.
    void disposed();

public:
    using Pump = MpvPlayerPump;

private:
    static void ensureLogAnchor(const MpvApi& api);
    explicit MpvPlayer(std::shared_ptr<Pump> pump);
    std::shared_ptr<Pump> m_pump;
};

}  // namespace kx

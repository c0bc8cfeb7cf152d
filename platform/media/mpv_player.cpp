/*
 * Runs libmpv players, each with a pump thread of its own that waits for events and turns them
 * into signals on the player or results of awaited calls. Player, render sources and thread share
 * one pump object, whose mutex guards the state they exchange. An async call enlists a promise
 * under a reply number, and the reply event settles it. Disposal cuts the player off at once and
 * fails what is pending, while the thread destroys the handle later, after the delay and once no
 * renderer is left. A registry hurries the remaining pumps when the application ends.
 */
#include "platform/media/mpv_player.h"

#include "platform/async/run_on_worker.h"
#include "platform/log/throttled_log.h"
#include "platform/media/mpv_library.h"
#include "platform/memory/freed_heap_return.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QMetaObject>
#include <QPromise>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kx {

namespace {

using MpvPumpClock = std::chrono::steady_clock;

std::atomic<int> g_mpvDestroyedHandles{0};

// Pumps still running when the process ends are hurried and waited for, so that no
// handle is left half destroyed.
struct MpvPumpRegistry {
    std::mutex mutex;
    std::condition_variable allGone;
    // Raised before a pump's thread starts, so finishAll cannot overlook one that is just
    // starting.
    int running = 0;
    std::vector<std::function<void()>> hurry;

    ~MpvPumpRegistry() { finishAll(); }

    // Tells the pumps to end now, then waits at most five seconds for the count to reach zero. The
    // wait releases the mutex, which ending pumps need to lower the count. The destructor's later
    // call returns quickly when they are all gone.
    void finishAll() {
        std::unique_lock<std::mutex> lock(mutex);
        for (const auto& h : hurry)
            h();
        allGone.wait_for(lock, std::chrono::seconds(5), [this] { return running == 0; });
    }
};

MpvPumpRegistry& mpvPumpRegistry() {
    static MpvPumpRegistry registry;
    return registry;
}

// Handles still waiting for their time are destroyed when the application object goes,
// while every library is still whole: destroying them during static destruction, after
// other libraries tore down, crashes inside libmpv.
void finishMpvPumpsBeforeExit() {
    mpvPumpRegistry().finishAll();
}

// Copies a node into Qt types, going down into arrays and maps, so the result outlives the event
// that owns the node. A format not listed, such as none, gives an invalid QVariant.
QVariant mpvNodeToVariant(const mpv_node& node) {
    switch (node.format) {
    case MPV_FORMAT_STRING:
        return QString::fromUtf8(node.u.string);
    case MPV_FORMAT_FLAG:
        return node.u.flag != 0;
    case MPV_FORMAT_INT64:
        return static_cast<qint64>(node.u.int64);
    case MPV_FORMAT_DOUBLE:
        return node.u.double_;
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList list;
        for (int i = 0; i < node.u.list->num; ++i)
            list.append(mpvNodeToVariant(node.u.list->values[i]));
        return list;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap map;
        for (int i = 0; i < node.u.list->num; ++i)
            map.insert(QString::fromUtf8(node.u.list->keys[i]), mpvNodeToVariant(node.u.list->values[i]));
        return map;
    }
    default:
        return {};
    }
}

}  // namespace

// Held by shared_ptr from the player, its render sources and the thread, so it lasts until the
// last of them lets go. `api`, `handle` and `logAnchor` are set before the thread starts and only
// read afterwards; the other per-pump fields are guarded by `mutex` once it runs.
struct MpvPlayerPump {
    const MpvApi* api = nullptr;
    mpv_handle* handle = nullptr;
    // libmpv hands the codec library's log lines (network errors among them) to the
    // first handle of the process only. An idle handle made before every player takes
    // them and passes them on to the live players.
    bool logAnchor = false;
    // Guards `live`, the pumps of players that the log anchor passes its lines to. The anchor's
    // own pump is not in the list.
    inline static std::mutex liveMutex;
    inline static std::vector<std::weak_ptr<MpvPlayerPump>> live;

    std::mutex mutex;
    std::condition_variable changed;
    MpvPlayer* receiver = nullptr;
    bool disposed = false;
    // Has a meaning only once `disposed` is set; hurry may move it to an earlier time.
    MpvPumpClock::time_point destroyAt;
    // Starts at 1 because observed properties and hooks are registered with 0.
    uint64_t nextReply = 1;
    std::unordered_map<uint64_t, std::shared_ptr<QPromise<QString>>> pending;
    MpvLoadValues loadValues;
    // Render contexts of this handle still alive; it is destroyed only after the last.
    int renderers = 0;
    // Set, under `mutex`, by the pump's thread just before it destroys the handle: other
    // threads touch the handle only under `mutex` once the player is disposed.
    bool handleGone = false;

    // Runs `deliver` on the UI loop while the player is there to receive it.
    template <typename F>
    void post(F deliver) {
        // The lock covers both the check and the queueing, so the player cannot be disposed and
        // deleted in between. Qt drops calls still queued for an object that is deleted.
        const std::lock_guard<std::mutex> lock(mutex);
        if (receiver)
            QMetaObject::invokeMethod(receiver, [r = receiver, deliver = std::move(deliver)]() { deliver(r); },
                                      Qt::QueuedConnection);
    }

    // Takes the promise out of the table before finishing it, so it is finished only once. A
    // number no longer listed, for example after dispose took the table, is ignored. The lock is
    // released first, so nothing the future sets off runs under it.
    void settle(uint64_t reply, int error, QString value) {
        std::shared_ptr<QPromise<QString>> promise;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            auto it = pending.find(reply);
            if (it == pending.end())
                return;
            promise = std::move(it->second);
            pending.erase(it);
        }
        finish(*promise, error, std::move(value));
    }

    // libmpv's errors are negative and become an MpvError in the awaiting coroutine; zero and
    // above count as success.
    void finish(QPromise<QString>& promise, int error, QString value) {
        if (error < 0)
            promise.setException(std::make_exception_ptr(MpvError(api->error_string(error))));
        else
            promise.addResult(std::move(value));
        promise.finish();
    }

    // A new reply slot, or none once disposed (the promise is then failed already).
    std::optional<uint64_t> enlist(const std::shared_ptr<QPromise<QString>>& promise) {
        promise->start();
        const std::lock_guard<std::mutex> lock(mutex);
        // Checked under the lock that dispose takes: a promise is either refused here or already
        // listed when dispose fails the pending ones.
        if (disposed) {
            promise->setException(std::make_exception_ptr(MpvError("player disposed")));
            promise->finish();
            return std::nullopt;
        }
        const uint64_t reply = nextReply++;
        pending.emplace(reply, promise);
        return reply;
    }

    // Builds an array node that only points into `texts` and `values`, so both must last until
    // set_property returns. An empty list sets an empty array, which clears the headers.
    void setHeaderFields(const QStringList& fields) {
        std::vector<QByteArray> texts;
        for (const QString& field : fields)
            texts.push_back(field.toUtf8());
        std::vector<mpv_node> values(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            values[i].format = MPV_FORMAT_STRING;
            values[i].u.string = texts[i].data();
        }
        mpv_node_list list{};
        list.num = static_cast<int>(values.size());
        list.values = values.data();
        mpv_node node{};
        node.format = MPV_FORMAT_NODE_ARRAY;
        node.u.list = &list;
        api->set_property(handle, "http-header-fields", MPV_FORMAT_NODE, &node);
    }

    // Runs on the pump's thread while libmpv holds the file at the hook. At on_load it applies the
    // latest values from setLoadValues, in time for the file being opened; at on_unload it resets
    // headers, start and end so that they do not carry over to the next file.
    void answerHook(const mpv_event_hook& hook) {
        MpvLoadValues values;
        {
            // Works on a copy, so setLoadValues on another thread never waits for the calls into
            // libmpv.
            const std::lock_guard<std::mutex> lock(mutex);
            values = loadValues;
        }
        const QByteArray name(hook.name);
        if (name == "on_load") {
            if (!values.headerFields.isEmpty())
                setHeaderFields(values.headerFields);
            if (values.start) {
                const QByteArray start = values.start->toUtf8();
                api->set_property_string(handle, "start", start.constData());
            }
        } else if (name == "on_unload") {
            setHeaderFields({});
            api->set_property_string(handle, "start", "none");
            api->set_property_string(handle, "end", "none");
        }
        // Also reached for other hook names: libmpv stays at a hook until it is continued.
        api->hook_continue(handle, hook.id);
    }

    // Event data is valid only until the next wait_event on this handle, while posted calls run
    // later. Everything they need is therefore copied into Qt values first.
    void handle_(const mpv_event& event) {
        switch (event.event_id) {
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<const mpv_event_property*>(event.data);
            const QString name = QString::fromUtf8(property->name);
            // A property that has no value at present comes without a node and is reported as an
            // invalid QVariant.
            const QVariant value = property->format == MPV_FORMAT_NODE
                                       ? mpvNodeToVariant(*static_cast<const mpv_node*>(property->data))
                                       : QVariant();
            post([name, value](MpvPlayer* p) { Q_EMIT p->propertyChanged(name, value); });
            break;
        }
        case MPV_EVENT_LOG_MESSAGE: {
            const auto* message = static_cast<const mpv_event_log_message*>(event.data);
            const QString prefix = QString::fromUtf8(message->prefix).trimmed();
            const QString level = QString::fromUtf8(message->level).trimmed();
            const QString text = QString::fromUtf8(message->text).trimmed();
            if (!logAnchor) {
                post([prefix, level, text](MpvPlayer* p) { Q_EMIT p->logMessage(prefix, level, text); });
                break;
            }
            // Players are collected as strong references under `liveMutex` and posted to after it
            // is released, so their own mutexes are never taken inside it.
            std::vector<std::shared_ptr<MpvPlayerPump>> players;
            {
                const std::lock_guard<std::mutex> lock(liveMutex);
                for (const std::weak_ptr<MpvPlayerPump>& weak : live)
                    if (std::shared_ptr<MpvPlayerPump> player = weak.lock())
                        players.push_back(std::move(player));
            }
            for (const std::shared_ptr<MpvPlayerPump>& player : players)
                player->post([prefix, level, text](MpvPlayer* p) { Q_EMIT p->logMessage(prefix, level, text); });
            break;
        }
        case MPV_EVENT_START_FILE:
            post([](MpvPlayer* p) { Q_EMIT p->fileStarted(); });
            break;
        case MPV_EVENT_END_FILE:
            post([](MpvPlayer* p) { Q_EMIT p->fileEnded(); });
            break;
        case MPV_EVENT_HOOK:
            answerHook(*static_cast<const mpv_event_hook*>(event.data));
            break;
        case MPV_EVENT_GET_PROPERTY_REPLY: {
            const auto* property = static_cast<const mpv_event_property*>(event.data);
            QString value;
            // For the string format the data is a pointer to a char pointer. On an error the text
            // stays empty and settle fails the promise instead.
            if (event.error >= 0 && property->format == MPV_FORMAT_STRING)
                value = QString::fromUtf8(*static_cast<char**>(property->data));
            settle(event.reply_userdata, event.error, value);
            break;
        }
        case MPV_EVENT_SET_PROPERTY_REPLY:
        case MPV_EVENT_COMMAND_REPLY:
            settle(event.reply_userdata, event.error, QString());
            break;
        default:
            break;
        }
    }

    // Nothing may escape the pump's thread: that would end the program.
    void handleSafely(const mpv_event& event) {
        try {
            handle_(event);
        } catch (const std::exception& e) {
            const QString why = QString::fromUtf8(e.what());
            post([why](MpvPlayer*) { logThrottled(QStringLiteral("mpv-pump"), QStringLiteral("mpv: ") + why); });
        } catch (...) {
            post([](MpvPlayer*) { logThrottled(QStringLiteral("mpv-pump"), QStringLiteral("mpv: event failed")); });
        }
    }

    // Handles events until the player is disposed and its time has come, then destroys the handle
    // and signs off at the registry. Before disposal the wait has no limit (-1); afterwards it
    // lasts for the time left, so 1500 ms give a timeout of 1.5. Events that arrive during the
    // delay are still handled, though their signals no longer have a receiver.
    void run() {
        bool shutDown = false;
        for (;;) {
            double timeout = -1;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // After libmpv's shutdown event there is nothing more to read, but the handle must
                // stay until the player is disposed, as its calls still use it.
                if (shutDown)
                    changed.wait(lock, [this] { return disposed; });
                if (disposed) {
                    // Worked out afresh on each turn, so a hurry that brings the time forward
                    // takes effect after the wake-up.
                    const auto left = destroyAt - MpvPumpClock::now();
                    if (left <= MpvPumpClock::duration::zero())
                        break;
                    if (shutDown) {
                        changed.wait_until(lock, destroyAt);
                        continue;
                    }
                    timeout = std::chrono::duration<double>(left).count();
                }
            }
            if (shutDown)
                continue;
            const mpv_event* event = api->wait_event(handle, timeout);
            if (event->event_id == MPV_EVENT_SHUTDOWN)
                shutDown = true;
            else if (event->event_id != MPV_EVENT_NONE)
                handleSafely(*event);
        }
        bool renderersGone = true;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // `handleGone` is set under the same lock that ends the wait. A thread that wants to
            // wake the pump thus either does so before the handle is destroyed or sees the flag
            // and leaves it alone.
            renderersGone = changed.wait_for(lock, std::chrono::seconds(10), [this] { return renderers == 0; });
            handleGone = renderersGone;
        }
        // A render context still alive would touch a destroyed handle: leak the handle instead.
        if (renderersGone) {
            api->terminate_destroy(handle);
            ++g_mpvDestroyedHandles;
            // A whole player's buffers were freed just now.
            returnFreedHeapHere();
        }
        MpvPumpRegistry& registry = mpvPumpRegistry();
        // Taken only after the pump's own mutex is released: finishAll holds this one while it
        // locks the pumps, and the opposite order here could deadlock.
        const std::lock_guard<std::mutex> lock(registry.mutex);
        --registry.running;
        registry.allGone.notify_all();
    }

    // Called through the registry at the end of the application. It disposes a pump whose player
    // still exists, and cuts short the delay of one already disposed. The notification reaches a
    // thread sleeping on `changed`, the wake-up one inside wait_event.
    void hurry() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (!disposed) {
                disposed = true;
                receiver = nullptr;
            }
            destroyAt = MpvPumpClock::now();
            wakeLocked();
        }
        changed.notify_all();
    }

    // Ends the pump's wait for the next event; `mutex` is held.
    void wakeLocked() {
        // If the pump is not waiting just now, libmpv lets its next wait_event return at once, so
        // the wake-up is not lost.
        if (!handleGone)
            api->wakeup(handle);
    }
};

namespace {

void startMpvPump(std::shared_ptr<MpvPlayer::Pump> pump);

}  // namespace

// Must run before the first player's handle is made, or the anchor would not be the first handle
// of the process. It opens no video, audio device or scripts. When it cannot be set up it is given
// up for good, since call_once does not repeat, and players are made without it.
void MpvPlayer::ensureLogAnchor(const MpvApi& api) {
    static std::once_flag once;
    std::call_once(once, [&api] {
        mpv_handle* handle = api.create();
        if (!handle)
            return;
        if (api.set_option_string(handle, "vid", "no") < 0 || api.set_option_string(handle, "ao", "null") < 0 ||
            api.set_option_string(handle, "load-scripts", "no") < 0 || api.initialize(handle) < 0 ||
            api.request_log_messages(handle, "warn") < 0) {
            api.terminate_destroy(handle);
            return;
        }
        auto pump = std::make_shared<Pump>();
        // Only the pointer is kept, and the anchor runs until the application ends, so the table
        // must last that long too.
        pump->api = &api;
        pump->handle = handle;
        pump->logAnchor = true;
        startMpvPump(pump);
    });
}

namespace {

// The pump is counted and registered before its thread starts. The thread is detached and holds
// its own reference, so the pump lives at least until run returns.
void startMpvPump(std::shared_ptr<MpvPlayer::Pump> pump) {
    static std::once_flag exitHook;
    // Qt runs post routines when the application object is destroyed; one registration serves all
    // pumps.
    std::call_once(exitHook, [] { qAddPostRoutine(finishMpvPumpsBeforeExit); });
    MpvPumpRegistry& registry = mpvPumpRegistry();
    {
        const std::lock_guard<std::mutex> lock(registry.mutex);
        ++registry.running;
        // Held weakly, so the registry does not keep an ended pump alive and its entry then does
        // nothing.
        registry.hurry.push_back([weak = std::weak_ptr<MpvPlayer::Pump>(pump)] {
            if (auto alive = weak.lock())
                alive->hurry();
        });
    }
    std::thread([pump] { pump->run(); }).detach();
}

}  // namespace

// Makes and sets up the handle on a worker, then builds the player and starts its pump after the
// await. The first negative error skips the remaining steps; the handle is then destroyed and the
// reason thrown to the awaiting caller. `api` is kept by pointer and must outlast the player.
QCoro::Task<std::unique_ptr<MpvPlayer>> MpvPlayer::create(const MpvApi& api, MpvPlayerSetup setup) {
    const MpvApi* mpv = &api;
    QFuture<mpv_handle*> making = runOnWorker([mpv, setup]() -> mpv_handle* {
        ensureLogAnchor(*mpv);
        mpv_handle* handle = mpv->create();
        if (!handle)
            throw MpvError("libmpv could not make a player");
        int error = 0;
        // Set before initialize, because libmpv reads some options only while it starts up.
        for (const auto& [name, value] : setup.optionsBeforeInit) {
            error = mpv->set_option_string(handle, name.constData(), value.constData());
            if (error < 0)
                break;
        }
        if (error >= 0)
            error = mpv->initialize(handle);
        // Observed as nodes, so that each value keeps its own type. They share the id 0 because
        // changes are told apart by name.
        for (const QByteArray& name : setup.observed)
            if (error >= 0)
                error = mpv->observe_property(handle, 0, name.constData(), MPV_FORMAT_NODE);
        if (error >= 0 && !setup.logLevel.isEmpty())
            error = mpv->request_log_messages(handle, setup.logLevel.constData());
        if (error >= 0)
            error = mpv->hook_add(handle, 0, "on_load", 0);
        if (error >= 0)
            error = mpv->hook_add(handle, 0, "on_unload", 0);
        if (error < 0) {
            const std::string why = mpv->error_string(error);
            mpv->terminate_destroy(handle);
            throw MpvError("libmpv could not set up a player: " + why);
        }
        return handle;
    });
    mpv_handle* handle = co_await making;

    auto pump = std::make_shared<Pump>();
    pump->api = mpv;
    pump->handle = handle;
    std::unique_ptr<MpvPlayer> player(new MpvPlayer(pump));
    // Set before the thread starts, so that the first events already find a receiver.
    pump->receiver = player.get();
    {
        const std::lock_guard<std::mutex> lock(Pump::liveMutex);
        // Clears out ended pumps whenever a player is added, so the list does not grow with every
        // player ever made.
        std::erase_if(Pump::live, [](const std::weak_ptr<Pump>& weak) { return weak.expired(); });
        Pump::live.push_back(pump);
    }
    startMpvPump(pump);
    co_return player;
}

MpvPlayer::MpvPlayer(std::shared_ptr<Pump> pump) : m_pump(std::move(pump)) {}

MpvPlayer::~MpvPlayer() {
    dispose();
}

// Enlists a promise, starts the call and awaits the reply that the pump's thread settles. When
// libmpv refuses the call outright no reply will come, so the promise is settled here. A refusal,
// an error reply and disposal all reach the caller as MpvError.
QCoro::Task<> MpvPlayer::setProperty(QString name, QString value) {
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> future = promise->future();
    if (const std::optional<uint64_t> reply = m_pump->enlist(promise)) {
        const QByteArray nameText = name.toUtf8();
        QByteArray valueText = value.toUtf8();
        // For the string format libmpv wants the address of a char pointer. It copies the value
        // during the call, so these locals need not last until the reply.
        char* data = valueText.data();
        const int error = m_pump->api->set_property_async(m_pump->handle, *reply, nameText.constData(),
                                                          MPV_FORMAT_STRING, &data);
        if (error < 0)
            m_pump->settle(*reply, error, QString());
    }
    co_await future;
}

// Takes the same route as setProperty. Asking for the string format makes libmpv turn other types
// into text, so a flag reads "yes" or "no".
QCoro::Task<QString> MpvPlayer::propertyText(QString name) {
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> future = promise->future();
    if (const std::optional<uint64_t> reply = m_pump->enlist(promise)) {
        const QByteArray nameText = name.toUtf8();
        const int error =
            m_pump->api->get_property_async(m_pump->handle, *reply, nameText.constData(), MPV_FORMAT_STRING);
        if (error < 0)
            m_pump->settle(*reply, error, QString());
    }
    co_return co_await future;
}

QCoro::Task<> MpvPlayer::command(QStringList arguments) {
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> future = promise->future();
    if (const std::optional<uint64_t> reply = m_pump->enlist(promise)) {
        // `texts` owns the bytes that `argv` points to and must last through the call. The null
        // marks the end: "seek" and "10" make three entries.
        std::vector<QByteArray> texts;
        for (const QString& argument : arguments)
            texts.push_back(argument.toUtf8());
        std::vector<const char*> argv;
        for (const QByteArray& text : texts)
            argv.push_back(text.constData());
        argv.push_back(nullptr);
        const int error = m_pump->api->command_async(m_pump->handle, *reply, argv.data());
        if (error < 0)
            m_pump->settle(*reply, error, QString());
    }
    co_await future;
}

// Read at the next on_load hook; a file already past that hook keeps the values it started with.
void MpvPlayer::setLoadValues(MpvLoadValues values) {
    const std::lock_guard<std::mutex> lock(m_pump->mutex);
    m_pump->loadValues = std::move(values);
}

// Acts on the first call only, so the destructor's call does nothing after an explicit one. From
// here on new calls are refused and no events are posted. It does not wait for the handle, which
// the pump's thread destroys after `destroyAfter` at the earliest.
void MpvPlayer::dispose(std::chrono::milliseconds destroyAfter) {
    std::unordered_map<uint64_t, std::shared_ptr<QPromise<QString>>> waiting;
    {
        const std::lock_guard<std::mutex> lock(m_pump->mutex);
        if (m_pump->disposed)
            return;
        m_pump->disposed = true;
        m_pump->receiver = nullptr;
        m_pump->destroyAt = MpvPumpClock::now() + destroyAfter;
        // Takes over the pending promises, so a reply that still arrives finds no entry, and they
        // can be failed below without the lock.
        waiting.swap(m_pump->pending);
        // Under the lock: with no delay the pump may destroy the handle at once.
        m_pump->wakeLocked();
    }
    for (auto& [reply, promise] : waiting) {
        promise->setException(std::make_exception_ptr(MpvError("player disposed")));
        promise->finish();
    }
    // For a pump that sleeps on `changed` after a shutdown event, which the wake-up through libmpv
    // would not reach.
    m_pump->changed.notify_all();
    Q_EMIT disposed();
}

// The source shares the pump, so it may outlive the player and still tell that it was disposed.
MpvRenderSource MpvPlayer::renderSource() const {
    return MpvRenderSource(m_pump);
}

// Check and count happen under one lock: either disposal came first and the renderer is refused,
// or the pump sees the raised count before it destroys the handle.
bool MpvRenderSource::enlistRenderer() const {
    const std::lock_guard<std::mutex> lock(m_pump->mutex);
    if (m_pump->disposed)
        return false;
    ++m_pump->renderers;
    return true;
}

void MpvRenderSource::releaseRenderer() const {
    {
        const std::lock_guard<std::mutex> lock(m_pump->mutex);
        --m_pump->renderers;
    }
    // The pump may be waiting for just this, the last renderer, before it destroys the handle.
    m_pump->changed.notify_all();
}

bool MpvRenderSource::isDisposed() const {
    const std::lock_guard<std::mutex> lock(m_pump->mutex);
    return m_pump->disposed;
}

// The pointer stays set after the handle is destroyed, so use it only between enlistRenderer and
// releaseRenderer.
mpv_handle* MpvRenderSource::handle() const {
    return m_pump->handle;
}

const MpvApi& MpvRenderSource::api() const {
    return *m_pump->api;
}

bool MpvPlayer::isDisposed() const {
    const std::lock_guard<std::mutex> lock(m_pump->mutex);
    return m_pump->disposed;
}

// Includes the handles of log anchor and players alike, but not one left undestroyed because a
// renderer outlasted the wait.
int MpvPlayer::destroyedHandles() {
    return g_mpvDestroyedHandles.load();
}

}  // namespace kx

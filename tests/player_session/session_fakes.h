// Stand-ins the playback session tests drive by hand: a clock whose time moves only when
// told (its timers fire as it passes them), an engine that records what it was asked,
// and a mirror switcher that goes to the next mirror when a server is full.
#pragma once

#include "core/player/session_mirror_switcher.h"
#include "core/player/player_engine.h"
#include "core/player/session_clock.h"

#include <QCoro/QCoroTimer>
#include <QDateTime>
#include <QStringList>

#include <chrono>
#include <memory>

namespace kxtest {

class FakeSessionClock : public kx::SessionClock {
public:
    struct Entry {
        std::chrono::milliseconds interval;
        std::function<void()> callback;
        QDateTime due;
        bool cancelled = false;
    };

    QDateTime now() const override { return m_now; }

    std::unique_ptr<kx::SessionTimer> periodic(std::chrono::milliseconds interval,
                                               std::function<void()> callback) override {
        auto entry = std::make_shared<Entry>(Entry{interval, std::move(callback), m_now.addMSecs(interval.count())});
        m_entries.push_back(entry);
        struct Handle : kx::SessionTimer {
            std::weak_ptr<Entry> entry;
            ~Handle() override { cancel(); }
            void cancel() override {
                if (auto held = entry.lock())
                    held->cancelled = true;
            }
        };
        auto handle = std::make_unique<Handle>();
        handle->entry = entry;
        return handle;
    }

    // Moves time on by `ms`, firing every timer it passes, in time order.
    void advance(qint64 ms) {
        const QDateTime end = m_now.addMSecs(ms);
        for (;;) {
            std::shared_ptr<Entry> next;
            for (const auto& entry : m_entries) {
                if (!entry->cancelled && entry->due <= end && (!next || entry->due < next->due))
                    next = entry;
            }
            if (!next)
                break;
            m_now = next->due;
            next->due = next->due.addMSecs(next->interval.count());
            next->callback();
        }
        m_now = end;
        std::erase_if(m_entries, [](const auto& entry) { return entry->cancelled; });
    }
    // Moves time without firing anything.
    void jump(qint64 ms) { m_now = m_now.addMSecs(ms); }

    int liveTimers() const {
        int count = 0;
        for (const auto& entry : m_entries)
            count += entry->cancelled ? 0 : 1;
        return count;
    }

private:
    QDateTime m_now = QDateTime::fromSecsSinceEpoch(1780000000, Qt::UTC);
    std::vector<std::shared_ptr<Entry>> m_entries;
};

class RecordingEngine : public kx::PlayerEngine {
public:
    QCoro::Task<> open(kx::PlaybackRequest request) override {
        calls.append(QStringLiteral("open"));
        opened.append(request);
        if (openDelayMs > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(openDelayMs));
    }
    QCoro::Task<> replaceUrl(QString url, double positionSec) override {
        calls.append(QStringLiteral("replaceUrl"));
        replaced.append({url, positionSec});
        if (refuseReplace)
            throw kx::PlayerEngineError(QStringLiteral("BAD_ARGS"), QStringLiteral("Link phát không hợp lệ."));
        co_return;
    }
    QCoro::Task<> pause() override {
        calls.append(QStringLiteral("pause"));
        co_return;
    }
    QCoro::Task<> stop(std::optional<QString> message) override {
        calls.append(QStringLiteral("stop"));
        stopMessages.append(message.value_or(QString()));
        co_return;
    }
    QCoro::Task<> dispose() override {
        calls.append(QStringLiteral("dispose"));
        co_return;
    }

    void send(const kx::PlayerEvent& event) { Q_EMIT events(event); }

    int openDelayMs = 0;  // how long loading a stream takes
    bool refuseReplace = false;
    QStringList calls;
    QList<kx::PlaybackRequest> opened;
    QList<std::pair<QString, double>> replaced;
    QStringList stopMessages;
};

// The full-server rule's side of the switcher: a full mirror is left for the next one in
// the list; no blocks, no stall switches.
class NextMirrorSwitcher : public kx::SessionMirrorSwitcher {
public:
    void startEpisode(const QList<kx::PlayMirror>& list, const std::optional<kx::PlayMirror>& now,
                      const QDateTime&) override {
        mirrors = list;
        current = now;
    }
    void takeMirrors(const QList<kx::PlayMirror>& list, const std::optional<kx::PlayMirror>& now) override {
        mirrors = list;
        current = now;
    }
    void switched(const kx::PlayMirror& mirror, const QDateTime&) override {
        current = mirror;
        ++switches;
    }
    bool isBlocked(const kx::PlayMirror&, const QDateTime&) const override { return false; }
    kx::PlayMirror pickStart(const QList<kx::PlayMirror>&, const kx::PlayMirror& candidate,
                             const QDateTime&) override {
        return candidate;
    }
    std::optional<kx::PlayMirror> onFull(const QDateTime&, const kx::PlayMirror& mirror) override {
        for (qsizetype i = 0; i < mirrors.size(); ++i) {
            if (mirrors[i].id == mirror.id)
                return mirrors[(i + 1) % mirrors.size()];
        }
        return std::nullopt;
    }
    std::optional<kx::PlayMirror> onStats(const QDateTime&, qint64, qint64, bool, qint64) override {
        return std::nullopt;
    }
    void resetStalls() override {}
    std::optional<kx::PlayMirror> manualTarget(const QDateTime& at) const override {
        return current ? const_cast<NextMirrorSwitcher*>(this)->onFull(at, *current) : std::nullopt;
    }

    QList<kx::PlayMirror> mirrors;
    std::optional<kx::PlayMirror> current;
    int switches = 0;
};

}  // namespace kxtest

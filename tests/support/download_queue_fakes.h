// A download-queue clock whose timers a test fires by hand, and a queue task that keeps
// its record downloading until it is stopped.
#pragma once

#include "core/offline/download_queue.h"
#include "core/offline/offline_item.h"
#include "core/offline/offline_store.h"
#include "platform/async/completion.h"

#include <QDateTime>
#include <QList>

#include <chrono>
#include <functional>
#include <memory>

namespace kxtest {

// Shared by the clock's list and the timer handle given to the queue, so a slot can still be
// counted after its handle is gone.
struct HandTimerSlot {
    std::chrono::milliseconds delay{0};
    std::function<void()> callback;
    // Turns false once the timer has fired or its handle is destroyed.
    bool live = true;
};

class HandTimer final : public kx::QueueTimer {
public:
    explicit HandTimer(std::shared_ptr<HandTimerSlot> slot) : m_slot(std::move(slot)) {}
    // Dropping the handle cancels the timer: the slot stays in the clock's list, but fire() no
    // longer finds it.
    ~HandTimer() override { m_slot->live = false; }

private:
    std::shared_ptr<HandTimerSlot> m_slot;
};

class HandQueueClock final : public kx::DownloadQueueClock {
public:
    // Set by the test directly; firing a timer does not move it.
    QDateTime time = QDateTime(QDate(2025, 1, 15), QTime(12, 0));
    QList<std::shared_ptr<HandTimerSlot>> timers;

    QDateTime now() const override { return time; }
    std::unique_ptr<kx::QueueTimer> singleShot(std::chrono::milliseconds delay,
                                               std::function<void()> callback) override {
        auto slot = std::make_shared<HandTimerSlot>();
        slot->delay = delay;
        slot->callback = std::move(callback);
        timers << slot;
        // The caller must keep this handle, since destroying it marks the slot dead at once.
        return std::make_unique<HandTimer>(slot);
    }
    // Returns a new list, so callers can go through it while timers are being added.
    QList<std::shared_ptr<HandTimerSlot>> live() const {
        QList<std::shared_ptr<HandTimerSlot>> alive;
        for (const auto& slot : timers) {
            if (slot->live)
                alive << slot;
        }
        return alive;
    }
    // Timers of `delay` made so far, and those of them still waiting.
    int made(std::chrono::milliseconds delay) const {
        // Counts fired and cancelled timers too, because slots are never taken out of the list.
        int count = 0;
        for (const auto& slot : timers)
            count += slot->delay == delay ? 1 : 0;
        return count;
    }
    int live(std::chrono::milliseconds delay) const {
        int count = 0;
        for (const auto& slot : live())
            count += slot->delay == delay ? 1 : 0;
        return count;
    }
    // Fires the first live timer of `delay`; false when there is none.
    bool fire(std::chrono::milliseconds delay) {
        // Loops over a snapshot: the callback may schedule new timers, even of the same delay,
        // without disturbing the loop or being fired by this call.
        for (const auto& slot : live()) {
            if (slot->delay == delay) {
                // Cleared before the callback runs, so that live() called from inside it no longer
                // counts this timer.
                slot->live = false;
                slot->callback();
                return true;
            }
        }
        return false;
    }
};

// Marks its record downloading and runs until stopped.
class HeldDownloadTask final : public kx::QueueDownloadTask {
public:
    HeldDownloadTask(std::shared_ptr<kx::OfflineStore> store, QString id)
        : m_store(std::move(store)), m_id(std::move(id)) {}
    QCoro::Task<kx::DownloadOutcome> run() override {
        // A copy held by the coroutine itself, so the completion it waits on does not depend on
        // the task object; after the first co_await no member is used.
        std::shared_ptr<kx::Completion> release = m_release;
        QCoro::Task<std::optional<kx::OfflineItem>> marking =
            m_store->update(m_id, [](const kx::OfflineItem& current) {
                return current.copyWith({.status = kx::OfflineStatus::downloading});
            });
        co_await std::move(marking);
        // Holds the record in the downloading state until stop() completes the release.
        co_await *release;
        co_return kx::DownloadOutcome::stopped;
    }
    // May be called more than once; only the first call completes the release.
    void stop() override {
        if (!m_release->isCompleted())
            m_release->complete();
    }
    QCoro::Task<bool> refreshSubtitle() override { co_return false; }

private:
    std::shared_ptr<kx::OfflineStore> m_store;
    QString m_id;
    std::shared_ptr<kx::Completion> m_release = kx::Completion::make();
};

}  // namespace kxtest

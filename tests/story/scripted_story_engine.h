// A story engine whose creation and opens complete when the test says, with what a
// player would be doing (the address it was last told to open, running or paused).
#pragma once

#include "features/story/audio/story_audio_engine.h"
#include "platform/async/completion.h"

#include <QList>
#include <QString>

#include <memory>
#include <stdexcept>

namespace kxtest {

class ScriptedStoryEngine : public kx::StoryAudioEngine {
public:
    struct Open {
        QString url;
        qint64 startMs = 0;
        std::shared_ptr<kx::Completion> done;
        bool fail = false;
    };

    QList<Open> opens;
    QList<qint64> seeks;
    QList<double> rates;
    QString url;            // what the player was told to open last
    bool running = false;   // whether it plays
    bool disposed = false;
    bool holdOpens = false;  // opens wait for finishOpen()
    bool failOpens = false;
    bool failPauses = false;

    // Lets the open at `index` complete (or fail).
    void finishOpen(int index, bool fail = false) {
        opens[index].fail = fail;
        opens[index].done->complete();
    }

    QCoro::Task<> open(QString address, bool autoplay, std::chrono::microseconds start) override {
        if (disposed)
            throw std::runtime_error("disposed");
        opens.append({address, start.count() / 1000, holdOpens ? kx::Completion::make() : kx::Completion::completed(),
                      failOpens});
        url = address;
        setRunning(autoplay);
        const int index = opens.size() - 1;
        std::shared_ptr<kx::Completion> done = opens[index].done;
        co_await *done;
        if (opens[index].fail)
            throw std::runtime_error("refused");
    }
    QCoro::Task<> play() override {
        if (disposed)
            throw std::runtime_error("disposed");
        setRunning(true);
        co_return;
    }
    QCoro::Task<> pause() override {
        if (disposed || failPauses)
            throw std::runtime_error("refused");
        setRunning(false);
        co_return;
    }
    QCoro::Task<> seek(std::chrono::milliseconds position) override {
        seeks.append(position.count());
        co_return;
    }
    QCoro::Task<> setRate(double rate) override {
        if (!(rate > 0))
            throw std::invalid_argument("Must be greater than 0.0");
        rates.append(rate);
        co_return;
    }
    QCoro::Task<> dispose() override {
        disposed = true;
        running = false;
        co_return;
    }

    void setRunning(bool value) {
        if (running == value)
            return;
        running = value;
        Q_EMIT playing(value);
    }
};

// Makes scripted engines; creation can be held or fail.
struct ScriptedStoryEngineMaker {
    int calls = 0;
    bool hold = false;
    bool fail = false;
    std::shared_ptr<kx::Completion> release = kx::Completion::make();
    QList<std::shared_ptr<ScriptedStoryEngine>> made;

    kx::StoryAudioEngineFactory factory() {
        return [this]() -> QCoro::Task<std::shared_ptr<kx::StoryAudioEngine>> {
            ++calls;
            const bool failing = fail;
            if (hold) {
                std::shared_ptr<kx::Completion> waiting = release;
                co_await *waiting;
            }
            if (failing)
                throw std::runtime_error("no libmpv");
            auto engine = std::make_shared<ScriptedStoryEngine>();
            made.append(engine);
            co_return engine;
        };
    }
};

}  // namespace kxtest

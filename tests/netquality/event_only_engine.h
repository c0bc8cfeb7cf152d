// A player engine that does nothing but send the events a test gives it, for the meters
// and views that only listen to an engine.
#pragma once

#include "core/player/player_engine.h"

namespace kxtest {

class EventOnlyEngine : public kx::PlayerEngine {
public:
    using kx::PlayerEngine::PlayerEngine;
    QCoro::Task<> open(kx::PlaybackRequest) override { co_return; }
    QCoro::Task<> replaceUrl(QString, double) override { co_return; }
    QCoro::Task<> pause() override { co_return; }
    QCoro::Task<> stop(std::optional<QString>) override { co_return; }
    QCoro::Task<> dispose() override { co_return; }
    void send(const kx::PlayerEvent& event) { emit events(event); }
};

}  // namespace kxtest

// Stand-ins for the poller's two streams: a test hands values to them, or rebuilds them
// (a rebuilt stream repeats its last value while loading, as a new poller's does).
#pragma once

#include "core/realtime/realtime_providers.h"
#include "core/realtime/unread_notifications.h"
#include "platform/provider/provider_container.h"

#include <memory>
#include <optional>
#include <vector>

namespace kxtest {

struct NotificationFeed {
    std::optional<kx::StreamSink<QList<kx::AppNotification>>> incoming;
    std::optional<kx::StreamSink<int>> unread;

    static std::vector<kx::Override> overrides(const std::shared_ptr<NotificationFeed>& feed) {
        return {
            kx::incomingNotificationsProvider.overrideWith(
                [feed](kx::Ref&, kx::StreamSink<QList<kx::AppNotification>> sink) { feed->incoming = sink; }),
            kx::unreadNotificationsProvider.overrideWith([feed](kx::Ref&, kx::StreamSink<int> sink) { feed->unread = sink; }),
        };
    }
};

}  // namespace kxtest

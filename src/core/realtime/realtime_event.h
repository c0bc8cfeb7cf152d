// The application events of the realtime channel, and how their frames are read.
#pragma once

#include "core/realtime/play_taken_over.h"

#include <QJsonValue>
#include <QString>

#include <optional>
#include <variant>

namespace kx {

// A title changed.
struct MovieUpdatedEvent {
    bool operator==(const MovieUpdatedEvent&) const = default;
};

// A notice for the account.
struct AccountNoticeEvent {
    bool operator==(const AccountNoticeEvent&) const = default;
};

using RealtimeEvent = std::variant<MovieUpdatedEvent, AccountNoticeEvent, PlayTakenOverEvent>;

// The event for an application event's name and decoded data; none for another name,
// data that is not an object, or data that fails the event's checks.
std::optional<RealtimeEvent> parseRealtimeEvent(const QString& name, const QJsonValue& data);

}  // namespace kx

// Console diagnostics that a failing loop cannot flood: one line per kind of message
// and interval. No log file is written. Call from the UI thread.
#pragma once

#include <QString>

#include <chrono>

namespace kx {

// Prints `message` unless a message of the same `kind` was printed within `interval`;
// answers whether it printed.
bool logThrottled(const QString& kind, const QString& message,
                  std::chrono::milliseconds interval = std::chrono::seconds(30));

}  // namespace kx

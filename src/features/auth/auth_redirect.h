// The sign-in redirect: where a location leads, given the session. Signed-out users
// go from protected pages to the sign-in page (keeping where they wanted to go in
// "from"), signed-in users with a forced password change or a missing security
// question go to those pages first, and signed-in users leave the sign-in pages.
#pragma once

#include "services/session/session_state.h"

#include <QString>

#include <optional>

namespace kx {

// `session` is none while the session is still loading. Answers the location to go to
// instead, or none to stay. Never fails.
std::optional<QString> authRedirect(const std::optional<SessionState>& session, const QString& location);

// The location itself when it is a safe in-app place to come back to: 1 to 2048
// characters, beginning with a single "/", without backslash or control characters,
// valid escapes, and not a sign-in or gate page. None otherwise.
std::optional<QString> safeFrom(const QString& location);

// The path with the query parameter "from" set to the origin, or the path alone.
QString withFrom(const QString& path, const std::optional<QString>& from);

// A location's path as the redirect compares it: percent-decoded (when that works),
// lower case, with empty, "." and ".." segments resolved.
QString normalizedPath(const QString& path);

}  // namespace kx

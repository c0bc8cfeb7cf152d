// Values carried with one request through the interceptors; never sent.
#pragma once

namespace kx::request_flags {

// false: the request needs no token; true or absent: it wants one.
inline constexpr char auth[] = "kx_auth";
// true: send a token when one is stored, else go without.
inline constexpr char authOptional[] = "kx_auth_optional";
// The access token put on the request.
inline constexpr char usedToken[] = "kx_used_token";
// The request counts as an authorised request in flight.
inline constexpr char counted[] = "kx_counted";
// The request is the one resend after an expired token.
inline constexpr char retried[] = "kx_retried";

}  // namespace kx::request_flags

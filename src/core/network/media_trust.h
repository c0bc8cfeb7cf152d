// Whom media servers must prove themselves to: the system's CA bundle, plus in a
// development build the local CA it names. libmpv reads this as one PEM file; Qt
// fetches of media take the same trust.
#pragma once

#include "platform/http/tls_trust.h"

#include <QString>

namespace kx {

// The PEM file for libmpv's "tls-ca-file". With a development CA the two are joined once
// into a private folder of the app. Blocking file work: call it off the UI thread.
QString mediaTrustCaFile();

// The same trust for Qt requests.
http::TlsTrust mediaTrust();

}  // namespace kx

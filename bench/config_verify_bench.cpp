// The cost of verifying a configuration envelope: it runs on the start-up path, once for
// the cached copy before the first page shows.
#include "core/config/config_verifier.h"
#include "devservice/config_signing.h"

#include <benchmark/benchmark.h>

namespace {

// The dates are fixed and belong together with kNow, so changing one means checking the other.
const QByteArray kTypicalPayload = QByteArrayLiteral(R"({
  "v": 1,
  "issuedAt": "2025-06-01T00:00:00Z",
  "expiresAt": "2025-06-08T00:00:00Z",
  "apiBase": "https://api.korvanta.vn",
  "fallbackApiBases": ["https://api2.korvanta.vn", "https://api3.korvanta.vn"],
  "pusher": {"key": "a1b2c3d4e5f6", "cluster": "ap1", "channelPrefix": "private-user-",
             "authPath": "/api/v1/pusher/auth", "events": ["release", "vip", "notification"]},
  "limits": {"maxDevices": 3, "maxStreams": 1, "heartbeatSec": 30, "sessionAliveSec": 90},
  "features": {"offline": true, "payments": true, "shop": true, "comments": true, "tvLogin": true,
               "realtime": true, "hoatHinh": true, "tlsPinning": true},
  "announcement": {"id": "bao-tri-2025-06", "level": "warning", "title": "Bảo trì hệ thống",
                   "message": "Hệ thống sẽ bảo trì từ 1:00 đến 3:00 sáng Chủ nhật.",
                   "url": "https://korvanta.vn/tin-tuc/bao-tri", "dismissible": true},
  "support": {"zalo": "https://zalo.me/korvanta", "facebook": "https://www.facebook.com/korvanta"}
})");

// Lies 36 hours after issuedAt and five and a half days before expiresAt, so the payload is within
// its dates on whatever day the bench runs.
const QDateTime kNow(QDate(2025, 6, 2), QTime(12, 0), Qt::UTC);

// Making the key, building the verifier and signing all happen before the loop, so only verifySync
// is timed. Each benchmark signs with a new key and trusts that key alone.
void verifyEnvelope(benchmark::State& state, const QByteArray& payload) {
    const devservice::ConfigSigningKey key = devservice::makeConfigSigningKey();
    const kx::ConfigVerifier verifier({{key.keyId, key.publicKey}});
    const QString envelope = QString::fromUtf8(devservice::signConfigEnvelope(key, payload));
    // Using the result this way keeps the compiler from dropping the call as unused work.
    for (auto _ : state)
        benchmark::DoNotOptimize(verifier.verifySync(envelope, kNow));
    // Reports the length beside the time, so the two benchmarks can be compared by size.
    state.counters["envelope_chars"] = static_cast<double>(envelope.size());
}

void BM_VerifyTypicalEnvelope(benchmark::State& state) {
    verifyEnvelope(state, kTypicalPayload);
}
BENCHMARK(BM_VerifyTypicalEnvelope)->Unit(benchmark::kMicrosecond);

// Near the 65 536-character limit: a long announcement message that is cut to 600.
void BM_VerifyLargestEnvelope(benchmark::State& state) {
    QByteArray payload = kTypicalPayload;
    // The padding goes in as an extra note field of 47,000 characters after dismissible. The
    // replacement needs that exact text, including the space after the colon: if the payload were
    // worded differently, nothing would be inserted and this would measure the typical size again.
    payload.replace("\"dismissible\": true", "\"dismissible\": true, \"note\": \"" + QByteArray(47000, 'x') + '"');
    verifyEnvelope(state, payload);
}
BENCHMARK(BM_VerifyLargestEnvelope)->Unit(benchmark::kMicrosecond);

}  // namespace

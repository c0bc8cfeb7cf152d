// Measures how fast this device fetches film data: asks the service for a ticket, takes
// three latency samples, then downloads for the ticket's duration, counting each second.
#pragma once

#include "core/netquality/speed_test_result.h"
#include "platform/http/tls_trust.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace kx {

struct SpeedtestTicket;
struct SpeedTesterCore;
class SpeedCancelToken;

class SpeedTester {
public:
    using TicketSource = std::function<QCoro::Task<SpeedtestTicket>()>;
    using ProgressCallback = std::function<void(const SpeedTestProgress&)>;

    SpeedTester(TicketSource tickets, http::TlsTrust trust);
    ~SpeedTester();
    SpeedTester(const SpeedTester&) = delete;
    SpeedTester& operator=(const SpeedTester&) = delete;

    // Fails with SpeedTestCancelled, SpeedTestFailed or the ticket call's ApiException.
    QCoro::Task<SpeedTestResult> run(ProgressCallback onProgress);
    // Cancels the run in progress, if any.
    void cancel();
    bool isRunning() const;

    // How long after the answer the first byte may take beyond the duration before the
    // test counts as cut off (10 s); shorter in tests.
    void setFirstByteGraceMs(int ms);

private:
    std::shared_ptr<SpeedTesterCore> m_core;
};

// Lives while watched; going away cancels a running test.
extern const Provider<std::shared_ptr<SpeedTester>> speedTesterProvider;

}  // namespace kx

// The speed tester's cost on the UI thread: an unpaced 10 s test from a loopback file
// server (on its own thread), against a bare network-manager download of the same bytes.
// Reports UI-thread CPU time per 100 MB, and how late a 50 ms precise timer on the UI
// thread fires while each runs (the tester's own 50 ms timer shares that event loop).
#include "core/netquality/speed_tester.h"
#include "data/models/release.h"
#include "devservice/speedtest_file_server.h"

#include "bench_timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <future>
#include <memory>
#include <vector>

using namespace kx;

namespace {

// CPU time used so far by the calling thread alone, user plus system, in milliseconds: 2 s and
// 500,000 µs give 2500. The file server's thread is left out, so both readings of a difference
// must be taken on the UI thread.
double benchThreadCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Lateness of a 50 ms timer, in microseconds, while it runs.
class BenchTickWatch {
public:
    BenchTickWatch() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(50);
        // The first tick only sets m_last, so no start-up delay is counted. Each later tick stores
        // how far its gap is from 50 ms in either direction: gaps of 53 ms and 47 ms both give
        // 3000.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last >= 0)
                m_late.push_back(std::abs((now - m_last) / 1000.0 - 50000.0));
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    std::vector<double> late() const { return m_late; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    std::vector<double> m_late;
};

// The ticket is taken by value, so the coroutine frame holds its own copy.
QCoro::Task<SpeedtestTicket> benchTicket(SpeedtestTicket ticket) {
    co_return ticket;
}

// Scales the CPU time to 100 MB (1e8 bytes), so runs of different sizes compare: 500 ms over 250
// MB prints 200. With fewer than two ticks there is no lateness to summarise.
void benchReport(const char* what, qint64 bytes, double cpuMs, const std::vector<double>& late) {
    std::printf("%-40s %8.1f MB  UI CPU %7.1f ms per 100 MB\n", what, bytes / 1e6, cpuMs / (bytes / 1e8));
    if (!late.empty())
        kxbench::report("  50 ms timer lateness", static_cast<int>(late.size()), kxbench::summarise(late));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    QThread serverThread;
    serverThread.start();
    auto* server = new devservice::SpeedtestFileServer;
    server->moveToThread(&serverThread);
    // 1 TiB, so that the length of the test and not the end of the file stops the download. The
    // cast comes first because the shift would overflow an int.
    server->setOptions(devservice::SpeedtestFileOptions{.fileBytes = qint64(1) << 40});
    std::promise<QString> urlPromise;
    // Runs on the server's own thread, where its sockets must live. Blocking on the future below
    // keeps urlPromise alive until the lambda has set it.
    QMetaObject::invokeMethod(server, [server, &urlPromise] {
        server->listen();
        urlPromise.set_value(server->fileUrl());
    });
    const QString url = urlPromise.get_future().get();

    SpeedtestTicket ticket;
    ticket.url = url;
    ticket.durationSec = 10;
    SpeedTester tester([ticket] { return benchTicket(ticket); }, http::TlsTrust::platform());

    std::optional<SpeedTestResult> result;
    std::vector<double> testerLate;
    double testerCpu = 0;
    {
        BenchTickWatch watch;
        const double cpu0 = benchThreadCpuMs();
        bool done = false;
        // The lambda captures nothing, because the closure is gone after this statement while the
        // coroutine runs on; its parameters live in the frame. A thrown error is caught, so the
        // flag is set either way and the loop below ends.
        [](QCoro::Task<SpeedTestResult> run, std::optional<SpeedTestResult>& out, bool& finished) -> QCoro::Task<> {
            try {
                out = co_await std::move(run);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "speed test failed: %s\n", e.what());
            }
            finished = true;
        }(tester.run({}), result, done);
        // Sleeps between events instead of spinning, which would count as UI CPU time. The watch's
        // timer wakes it regularly.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        testerCpu = benchThreadCpuMs() - cpu0;
        testerLate = watch.late();
    }
    if (!result)
        return 1;
    std::printf("speed tester: %.0f Mbit/s over %lld ms\n", result->avgMbps, static_cast<long long>(result->elapsedMs));
    benchReport("speed tester (10 s, unpaced)", result->bytes, testerCpu, testerLate);

    QNetworkAccessManager http;
    QNetworkRequest request{QUrl(url)};
    // The end of a byte range is inclusive, hence the minus one: 1000 bytes ask for 0-999.
    request.setRawHeader("Range", "bytes=0-" + QByteArray::number(result->bytes - 1));
    // Setting this header by hand also turns off Qt's automatic decompression, so the bytes
    // counted are those sent.
    request.setRawHeader("Accept-Encoding", "identity");
    std::vector<double> bareLate;
    double bareCpu = 0;
    qint64 bareBytes = 0;
    {
        BenchTickWatch watch;
        const double cpu0 = benchThreadCpuMs();
        QNetworkReply* reply = http.get(request);
        QObject::connect(reply, &QNetworkReply::readyRead, [reply, &bareBytes] {
            char scratch[64 * 1024];
            // Drains all that is buffered and drops it, leaving little more than the network
            // manager's own cost.
            for (qint64 got; (got = reply->read(scratch, sizeof scratch)) > 0;)
                bareBytes += got;
        });
        while (!reply->isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        bareCpu = benchThreadCpuMs() - cpu0;
        bareLate = watch.late();
        reply->deleteLater();
    }
    benchReport("bare network manager, same bytes", bareBytes, bareCpu, bareLate);

    // Queued to the server's thread ahead of the quit, so the server is deleted there. The wait is
    // needed because a QThread must not be destroyed while running.
    QMetaObject::invokeMethod(server, &QObject::deleteLater);
    serverThread.quit();
    serverThread.wait();
    return 0;
}

// CPU share of one core while the desktop payment page waits for a transfer (the QR code
// shown, the countdown ticking each second, the order's status asked every 3 s), against
// the idle home page (its lists given, their posters loaded), in the app's router signed
// in over the stand-in service, offscreen in the software renderer (1280 × 800). The
// stand-in runs in this process, so its answers count too. Each page sits still for the given seconds (default 60) once it
// has settled; the event loop sleeps between events, as the app's does. Also the frames
// the window drew meanwhile, and the time to draw the order's QR code once (encoding and
// painting it at the page's size), which the page does only when the code changes.
// Usage: payment_page_cpu_bench [seconds]
#include "../tests/vip_pages/vip_pages_fixture.h"
#include "features/tv_login/tv_qr_code_item.h"
#include "bench_home_data.h"
#include "bench_posters.h"
#include "bench_resident.h"
#include "main.h"
#include "platform/async/tv_scheduler.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

double paymentBenchSeconds = 60;

double paymentBenchCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Lets the event loop sleep between events for `seconds`; the CPU share in percent of one core.
double paymentBenchCpuShare(double seconds) {
    const double before = paymentBenchCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * (paymentBenchCpuSeconds() - before) / (wall.nsecsElapsed() / 1e9);
}

void paymentBenchSettle(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// Encodes and paints `payload` as the page's QR item does at 208 × 208, once; in ms.
double paymentBenchQrDrawMs(const QString& payload) {
    QElapsedTimer timer;
    timer.start();
    kx::TvQrCodeItem code;
    code.setSize(QSizeF(208, 208));
    code.setText(payload);
    QImage image(208, 208, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    code.paint(&painter);
    painter.end();
    return timer.nsecsElapsed() / 1e6;
}

class PaymentPageCpu : public kxtest::VipPagesTest {};

TEST_F(PaymentPageCpu, WaitingAgainstTheIdleHomePage) {
    // An order of this run whose QR code lasts longer than the measurement, on the real clock.
    const kx::PaymentCreateResult created = order(true, 3600s);
    const std::optional<kx::PendingPayment> pending = preset;
    // The home page's lists given, their posters from a stand-in on loopback, as in the
    // home page benchmark.
    kxbench::PosterStandIn posters;
    ASSERT_TRUE(posters.start());
    std::vector<kx::Override> overrides = kxbench::homeBenchOverrides(posters.imageBase());
    overrides.push_back(kx::imageLoaderProvider.overrideWithValue(posters.loader));
    overrides.push_back(kx::pendingPaymentProvider.overrideWith(
        [pending] { return std::make_unique<kxtest::PresetPending>(pending); }));
    overrides.push_back(kx::paymentSchedulerProvider.overrideWithValue(
        std::shared_ptr<kx::TvScheduler>(kx::RealTvScheduler::shared())));
    start(kx::DeviceKind::desktop, QSize(1280, 800), std::move(overrides));

    router().go("/");
    ASSERT_TRUE(waitShown("home-list", 20000)) << "the home page did not show";
    paymentBenchSettle(5);  // the lists and their posters land
    std::printf("desktop 1280 x 800, offscreen, software renderer, %.0f s per page\n", paymentBenchSeconds);
    kxbench::printLoad();
    const double home = paymentBenchCpuShare(paymentBenchSeconds);
    std::printf("idle home page:        %6.2f %% of one core (resident %.1f MiB)\n", home, kxbench::residentMiB());
    std::fflush(stdout);

    router().push(kx::paymentPath(created.orderCode, false));
    ASSERT_TRUE(kxtest::runUntil([&] { return paymentState() && paymentState()->phase() == "waiting"; }, 20000));
    ASSERT_TRUE(waitShown("payment-qr"));
    paymentBenchSettle(3);
    service->clearLog();
    int frames = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&fixture->view(), &QQuickWindow::frameSwapped, &fixture->view(), [&frames] { ++frames; });
    const double waiting = paymentBenchCpuShare(paymentBenchSeconds);
    QObject::disconnect(counting);
    std::printf("payment page waiting:  %6.2f %% of one core (resident %.1f MiB), %lld status checks, still %s\n",
                waiting, kxbench::residentMiB(), static_cast<long long>(calls("/payments/status")),
                qPrintable(paymentState()->phase()));
    std::printf("frames drawn waiting:  %6.1f a second\n", frames / paymentBenchSeconds);
    std::printf("QR code drawn once:    %6.2f ms\n", paymentBenchQrDrawMs(paymentState()->qrPayload()));
    std::printf("difference:            %+6.2f points\n", waiting - home);
    kxbench::printLoad();
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && argv[1][0] != '-') {
        paymentBenchSeconds = std::max(1.0, std::atof(argv[1]));
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
    }
    for (const auto& [name, value] : {std::pair{"QT_QPA_PLATFORM", "offscreen"}, std::pair{"QT_QUICK_BACKEND", "software"}}) {
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, value);
    }
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    kx::prepareToolkit();
    return RUN_ALL_TESTS();
}

// Preparing an avatar from a 4000 × 3000 JPEG: decoding straight at 1024 × 768 against
// decoding the whole photo and scaling it afterwards. Each way runs in a child process of
// its own, so that its peak resident memory is its own; time and peak are printed with
// the ratio of the two.
#include "bench_timing.h"
#include "features/account/profile/avatar_image.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace {

QByteArray photo() {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor(20, 90, 60));
    gradient.setColorAt(1, QColor(230, 190, 90));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpg", 90);
    return bytes;
}

QByteArray fullDecodeThenScale(const QByteArray& jpeg) {
    QImage full = QImage::fromData(jpeg);
    QImage scaled = full.scaled(1024, 768, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    scaled.save(&out, "png");
    return png;
}

struct Measured {
    double medianMs;
    long peakKiB;
};

// Runs `work` `runs` times in a child; answers the median time and the child's peak RSS.
Measured inChild(const QByteArray& jpeg, const std::function<QByteArray(const QByteArray&)>& work, int runs) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::vector<double> micros;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            const QByteArray png = work(jpeg);
            micros.push_back(timer.nsecsElapsed() / 1000.0);
            if (png.isEmpty())
                _exit(2);
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const Measured measured{kxbench::summarise(micros).median / 1000.0, usage.ru_maxrss};
        (void)!write(fds[1], &measured, sizeof measured);
        _exit(0);
    }
    close(fds[1]);
    Measured measured{};
    (void)!read(fds[0], &measured, sizeof measured);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return measured;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QByteArray jpeg = photo();
    constexpr int runs = 7;
    std::printf("4000 x 3000 JPEG, %lld bytes; %d runs each\n", static_cast<long long>(jpeg.size()), runs);
    const Measured direct = inChild(jpeg, [](const QByteArray& bytes) {
        return kx::avatar::resizeImageToPngNow(bytes, 1024).value_or(QByteArray());
    }, runs);
    const Measured full = inChild(jpeg, fullDecodeThenScale, runs);
    std::printf("%-34s median %8.1f ms  peak RSS %8ld KiB\n", "decode at target size (prepare)", direct.medianMs,
                direct.peakKiB);
    std::printf("%-34s median %8.1f ms  peak RSS %8ld KiB\n", "full decode then scale", full.medianMs, full.peakKiB);
    if (full.medianMs > 0 && full.peakKiB > 0)
        std::printf("ratio (prepare / full): time %.2f, peak memory %.2f\n", direct.medianMs / full.medianMs,
                    double(direct.peakKiB) / full.peakKiB);
    return 0;
}

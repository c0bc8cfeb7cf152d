// Preparing an avatar from a 4000 × 3000 JPEG: decoding straight at 1024 × 768 against
// decoding the whole photo and scaling it afterwards: time and peak resident memory.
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

#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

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

// Runs `work` `runs` times; answers the median time in ms.
double medianMs(const QByteArray& jpeg, const std::function<QByteArray(const QByteArray&)>& work, int runs) {
    std::vector<double> micros;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (work(jpeg).isEmpty())
            std::fprintf(stderr, "no PNG\n");
        micros.push_back(timer.nsecsElapsed() / 1000.0);
    }
    return kxbench::summarise(micros).median / 1000.0;
}

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

// One way per process, so that the peak resident memory is that way's own:
//   avatar_prepare_bench direct; avatar_prepare_bench full
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const bool full = argc > 1 && std::string_view(argv[1]) == "full";
    const QByteArray jpeg = photo();
    const long before = peakKiB();
    constexpr int runs = 7;
    const double ms = full ? medianMs(jpeg, fullDecodeThenScale, runs)
                           : medianMs(jpeg, [](const QByteArray& bytes) {
                                 return kx::avatar::resizeImageToPngNow(bytes, 1024).value_or(QByteArray());
                             }, runs);
    std::printf("%-30s JPEG %lld bytes, %d runs: median %.1f ms, peak RSS %ld KiB (%ld KiB above the start)\n",
                full ? "full decode then scale" : "decode at target size", static_cast<long long>(jpeg.size()), runs,
                ms, peakKiB(), peakKiB() - before);
    return 0;
}

// The desktop gallery (1280 × 800, software renderer) paging through 30 pictures of
// 4000 × 6000 served on loopback: the frame times while it slides and decodes, how long
// each page waits for its picture, and the resident memory at its peak and at the end.
// Uses a temporary folder only.
#include "bench_app.h"
#include "bench_posters.h"
#include "bench_qml_view.h"
#include "bench_resident.h"
#include "bench_timing.h"
#include "core/layout/form_factor.h"
#include "data/repositories/catalog_providers.h"
#include "devservice/dev_service.h"
#include "features/gallery/movie_gallery_state.h"
#include "platform/http/network_transport.h"
#include "ui/image_loader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Opens the gallery screen on a made-up movie whose pictures come from a local service, then calls
// next() until the last page. One frame loop does all the waiting: it handles events, deletes
// discarded pages, draws and records the frame's time, until a condition holds or time runs out.
// The condition looks up the picture item inside the pager's current delegate and reads its
// status. Memory is read from the process status before the scene, once the first picture is open,
// and after paging. The alias in this text must equal the key of the overridden movie detail, or
// the screen would not get it.
const char* const kGalleryBenchQml = R"(
import QtQuick
import Korvanta

MovieGalleryScreen {
    alias: "bench-gallery"
    focus: true
}
)";

constexpr int kPictures = 30;

// Spreads the pictures over the three places a movie keeps them: 0 as poster, 1 as banner, 2 to 29
// as gallery. That makes kPictures different addresses, the count main later demands of the
// gallery.
kx::MovieDetail galleryBenchDetail(const QString& imageBase) {
    kx::MovieDetail detail;
    detail.card.id = QStringLiteral("g1");
    detail.card.alias = QStringLiteral("bench-gallery");
    detail.card.title = QStringLiteral("Ba mươi ảnh lớn");
    detail.card.poster = imageBase + QStringLiteral("0.jpg");
    detail.banner = imageBase + QStringLiteral("1.jpg");
    for (int i = 2; i < kPictures; ++i)
        detail.gallery.append(imageBase + QString::number(i) + QStringLiteral(".jpg"));
    return detail;
}

// Renders frames for `ms` of wall time (or until `done`), each timed in microseconds.
template <typename Done>
void galleryBenchFrames(QQuickView& view, int ms, std::vector<double>& frames, Done done) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before each frame, so one that already holds records no frame at
    // all, and a long frame can overrun the limit.
    while (clock.elapsed() < ms && !done()) {
        QElapsedTimer frame;
        frame.start();
        QCoreApplication::processEvents();
        // Pages that left the pager are deleted later, which only a running event loop does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QImage image = view.grabWindow();
        frames.push_back(frame.nsecsElapsed() / 1e3);
        // A null image means that nothing could be drawn; leaving here avoids filling the list
        // with empty frames until the limit.
        if (image.isNull())
            return;
    }
}

// The picture item of the page at `index`, when its delegate exists.
QQuickItem* galleryBenchPicture(QQuickItem* root, int index) {
    QQuickItem* pager = root->findChild<QQuickItem*>(QStringLiteral("gallery-pager"));
    if (!pager)
        return nullptr;
    QQuickItem* page = nullptr;
    // The pager creates delegates only near the current page, so itemAtIndex may give null.
    // Callers take a null picture as not ready yet and ask again after the next frame.
    QMetaObject::invokeMethod(pager, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, page), Q_ARG(int, index));
    return page ? page->findChild<QQuickItem*>(QStringLiteral("kx-network-image-picture")) : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    kxbench::OffscreenSoftwareApp app(argc, argv);
    // Moves Qt's standard folders to test locations, so the user's own settings and caches are not
    // touched.
    QStandardPaths::setTestModeEnabled(true);

    std::printf("encoding %d pictures of 4000 x 6000...\n", kPictures);
    // Encoded up front and kept in memory, so no encoding runs during paging. The route below
    // refers to this list, which is declared before the service and so outlives it.
    std::vector<QByteArray> pictures;
    for (int i = 0; i < kPictures; ++i)
        pictures.push_back(kxbench::gradientPoster(i, QSize(4000, 6000)));
    devservice::DevService service;
    service.route("GET", QStringLiteral("/img/<file>"), [&](const devservice::DevRequest& request) {
        // Takes the number before the first dot: "17.jpg" gives 17. The remainder keeps larger
        // numbers inside the list.
        const int index = request.params.value(QStringLiteral("file")).section(u'.', 0, 0).toInt();
        return devservice::DevReply::raw(200, "image/jpeg", pictures[index % pictures.size()]);
    });
    // Port 0 asks for any free port, and a returned 0 means that listening failed. The origin is
    // read only afterwards, when the port is known.
    if (service.listen(0) == 0) {
        std::fprintf(stderr, "devservice: %s\n", qPrintable(service.errorString()));
        return 1;
    }
    const QString imageBase = service.origin() + QStringLiteral("/img/");

    QTemporaryDir folder;
    kx::ImageLoaderOptions options;
    // The disk cache lives in the temporary folder, so each run of the program starts with no
    // cached pictures.
    options.cacheDir = folder.path() + QStringLiteral("/images");
    options.serviceOrigin = service.origin();
    auto loader = std::make_shared<kx::ImageLoader>(std::make_shared<kx::http::NetworkTransport>(), options);
    kx::ProviderContainer container({
        kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop),
        kx::imageLoaderProvider.overrideWithValue(loader),
        kx::movieDetailProvider(QStringLiteral("bench-gallery")).overrideWithValue(galleryBenchDetail(imageBase)),
    });
    kx::ProviderContainer::setGlobal(&container);
    // The encoded pictures are already in memory here, so this baseline includes them and the
    // growth after it comes from the screen and its decoding.
    const double residentBefore = kxbench::statusMiB("VmRSS:");

    // Sized from its creation, as the router's pages are.
    QQuickView view;
    if (!kxbench::loadQmlScene(view, folder.path(), QStringLiteral("GalleryBench.qml"), kGalleryBenchQml,
                               QSize(1280, 800), {{QStringLiteral("width"), 1280}, {QStringLiteral("height"), 800}}))
        return 1;
    view.show();
    auto* gallery = view.rootObject()->property("galleryState").value<kx::MovieGalleryState*>();
    // Frames drawn while the gallery opens go into their own list, which is not reported, so
    // start-up does not count as paging.
    std::vector<double> settle;
    galleryBenchFrames(view, 10000, settle, [&] {
        QQuickItem* picture = galleryBenchPicture(view.rootObject(), 0);
        return gallery && gallery->status() == QLatin1String("viewer") && picture &&
               picture->property("status").toInt() == 2;  // Ready
    });
    // A different count would mean the loop below turns to pages that do not exist, or stops short
    // of the last.
    if (!gallery || gallery->count() != kPictures) {
        std::fprintf(stderr, "the gallery did not open with %d pictures\n", kPictures);
        return 1;
    }

    const double residentOpen = kxbench::statusMiB("VmRSS:");
    std::vector<double> frames;
    std::vector<double> waits;
    int missing = 0;
    // Page 0 is already open, so 30 pictures make 29 page turns.
    for (int page = 1; page < kPictures; ++page) {
        gallery->next();
        QElapsedTimer wait;
        wait.start();
        bool ready = false;
        galleryBenchFrames(view, 5000, frames, [&] {
            QQuickItem* picture = galleryBenchPicture(view.rootObject(), page);
            // The index is compared too, so the wait cannot end before the gallery has moved to
            // this page. If 5 s pass first, ready stays false and the page is counted as missing.
            ready = gallery->index() == page && picture && picture->property("status").toInt() == 2;
            return ready;
        });
        waits.push_back(wait.nsecsElapsed() / 1e3);
        missing += ready ? 0 : 1;
        // The picture may be ready while the page is still sliding; these 200 ms put the rest of
        // the slide into the frame times and let it end before the next turn.
        galleryBenchFrames(view, 200, frames, [] { return false; });  // the slide ends
    }
    std::printf("desktop gallery, 1280 x 800, software renderer, %d pictures of 4000 x 6000 (%.1f MiB of JPEG)\n",
                kPictures, pictures.front().size() / 1048576.0);
    kxbench::report("paging: frame time", int(frames.size()), kxbench::summarise(frames));
    // Frame times are in microseconds, so dividing by 1e3 gives milliseconds.
    std::printf("paging: worst frame %.1f ms\n", *std::max_element(frames.begin(), frames.end()) / 1e3);
    kxbench::report("paging: next pressed to its picture drawn", int(waits.size()), kxbench::summarise(waits));
    std::printf("pages whose picture never came: %d\n", missing);
    // VmHWM is the highest resident size since the process started, so the peak also covers the
    // encoding of the pictures; VmRSS is the size at this moment.
    std::printf("resident memory: before the page %.1f MiB, open on the first %.1f MiB, peak %.1f MiB, after paging "
                "%.1f MiB\n",
                residentBefore, residentOpen, kxbench::statusMiB("VmHWM:"), kxbench::statusMiB("VmRSS:"));
    std::printf("decoded pictures held by the loader: %.1f MiB\n", loader->memoryBytes() / 1048576.0);
    // Cleared while the container still exists, so the global pointer does not outlive it.
    kx::ProviderContainer::setGlobal(nullptr);
    return 0;
}

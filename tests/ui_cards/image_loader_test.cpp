// The image loader against the stand-in service: decode widths, the memory and disk
// caches, shared downloads, and what is never requested.
#include "image_fixture.h"
#include "platform/async/spawn.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

using kxtest::await;

TEST(ImageLoader, DecodesAtTheWidthAndServesRepeatsFromItsCaches) {
    kxtest::ImageService images;
    auto loader = images.makeLoader();
    const QString url = images.url(QStringLiteral("/img/kiem-lai.png"));

    const QImage first = await(loader->load(url, 282));
    EXPECT_EQ(first.size(), QSize(282, 423));
    EXPECT_EQ(images.requestsTo(QStringLiteral("/img/kiem-lai.png")), 1);

    // The same address at the same width: from memory, at once.
    ASSERT_TRUE(loader->cached(url, 282).has_value());
    EXPECT_EQ(await(loader->load(url, 282)).cacheKey(), first.cacheKey());
    // Another width: decoded again from the bytes on disk, not fetched again.
    EXPECT_EQ(await(loader->load(url, 150)).size(), QSize(150, 225));
    EXPECT_EQ(await(loader->load(url, std::nullopt)).size(), QSize(600, 900));
    EXPECT_EQ(images.requestsTo(QStringLiteral("/img/kiem-lai.png")), 1);
    EXPECT_EQ(loader->memoryBytes(), qint64(282 * 423 + 150 * 225 + 600 * 900) * 4);

    // Memory gone, the disk cache still answers.
    loader->clearMemory();
    EXPECT_EQ(await(loader->load(url, 282)).size(), QSize(282, 423));
    EXPECT_EQ(images.requestsTo(QStringLiteral("/img/kiem-lai.png")), 1);

    // WebP through Qt's image plug-ins.
    EXPECT_EQ(await(loader->load(images.url(QStringLiteral("/img/poster.webp")), 300)).size(), QSize(300, 450));
}

TEST(ImageLoader, MemoryStaysWithinItsBoundDroppingTheLeastRecentlyShown) {
    EXPECT_EQ(kx::ImageLoaderOptions().memoryCacheBytes, 48LL * 1024 * 1024);

    kxtest::ImageService images;
    // Room for two 150-wide decodes (about 132 KiB each), not three.
    auto loader = images.makeLoader({}, 300 * 1024);
    const QString url = images.url(QStringLiteral("/img/kiem-lai.png"));
    await(loader->load(url, 150));
    await(loader->load(url, 151));
    ASSERT_TRUE(loader->cached(url, 150).has_value());  // shown again: now the most recent
    await(loader->load(url, 152));

    EXPECT_TRUE(loader->cached(url, 150).has_value());
    EXPECT_FALSE(loader->cached(url, 151).has_value());
    EXPECT_TRUE(loader->cached(url, 152).has_value());
    EXPECT_LE(loader->memoryBytes(), 300 * 1024);
}

TEST(ImageLoader, RequestsForOneAddressAtOnceShareOneDownload) {
    kxtest::ImageService images;
    devservice::DevReply slow =
        devservice::DevReply::raw(200, "image/png", kxtest::picture(QSize(400, 600), Qt::darkGreen, Qt::black));
    slow.delayMs = 300;  // all three ask before the answer comes
    images.service().script("GET", QStringLiteral("/img/slow.png"), slow);
    auto loader = images.makeLoader();
    const QString url = images.url(QStringLiteral("/img/slow.png"));
    int done = 0;
    for (int width : {100, 200, 100}) {
        kx::spawn(loader->load(url, width), [&done](const QImage& image) { done += image.isNull() ? 0 : 1; },
                  [](std::exception_ptr) {});
    }
    ASSERT_TRUE(kxtest::runUntil([&] { return done == 3; }));
    EXPECT_EQ(images.requestsTo(QStringLiteral("/img/slow.png")), 1);
}

TEST(ImageLoader, RefusedAddressesAreNeverRequested) {
    kxtest::ImageService plain(false);  // a service over plain http
    auto loader = plain.makeLoader();
    // Plain http elsewhere than the service's origin: refused before anything is sent.
    EXPECT_THROW(await(loader->load(plain.url(QStringLiteral("/img/a.png")), 100)), kx::ImageLoadError);
    for (const char* refused : {"", "file:///etc/hostname", "data:image/png;base64,iVBORw0KGgo=", "/img/a.png"})
        EXPECT_THROW(await(loader->load(QString::fromUtf8(refused), 100)), kx::ImageLoadError) << refused;
    EXPECT_EQ(plain.requestCount(), 0);

    // The service's own origin is fetched even over plain http (a development service).
    auto serviceLoader = plain.makeLoader(plain.service().origin());
    EXPECT_EQ(await(serviceLoader->load(plain.url(QStringLiteral("/img/a.png")), 100)).width(), 100);
    EXPECT_EQ(plain.requestCount(), 1);
}

TEST(ImageLoader, RedirectsAreFollowedOnlyToFetchableAddresses) {
    kxtest::ImageService images;
    auto loader = images.makeLoader();
    EXPECT_EQ(await(loader->load(images.url(QStringLiteral("/moved/b.png")), 120)).width(), 120);
    EXPECT_EQ(images.requestsTo(QStringLiteral("/img/b.png")), 1);

    // A redirect to plain http (here: a local file server would do as well) is not followed.
    images.service().clearLog();
    const QString toPlain = images.url(QStringLiteral("/moved/c.png?to=http://127.0.0.1:%1/img/c.png").arg(kxtest::closedPort()));
    EXPECT_THROW(await(loader->load(toPlain, 120)), kx::ImageLoadError);
    const QString toFile = images.url(QStringLiteral("/moved/d.png?to=file:///etc/hostname"));
    EXPECT_THROW(await(loader->load(toFile, 120)), kx::ImageLoadError);
    EXPECT_EQ(images.requestCount(), 2);  // only the two redirecting answers
}

TEST(ImageLoader, FailuresAreReportedAndNothingIsCached) {
    kxtest::ImageService images;
    auto loader = images.makeLoader();
    EXPECT_THROW(await(loader->load(images.url(QStringLiteral("/text/e.png")), 100)), kx::ImageLoadError);
    EXPECT_THROW(await(loader->load(images.url(QStringLiteral("/missing/f.png")), 100)), kx::ImageLoadError);
    const QString unreachable = QStringLiteral("https://127.0.0.1:%1/img/g.png").arg(kxtest::closedPort());
    EXPECT_THROW(await(loader->load(unreachable, 100)), kx::ImageLoadError);
    EXPECT_EQ(loader->memoryBytes(), 0);

    // A failed address is asked again next time (the failure is not remembered).
    images.service().script("GET", QStringLiteral("/img/h.png"), devservice::DevReply::error(503, "BUSY", "bận"), 1);
    const QString flaky = images.url(QStringLiteral("/img/h.png"));
    EXPECT_THROW(await(loader->load(flaky, 100)), kx::ImageLoadError);
    EXPECT_EQ(await(loader->load(flaky, 100)).width(), 100);
    EXPECT_EQ(images.requestsTo(QStringLiteral("/img/h.png")), 2);
}

}  // namespace

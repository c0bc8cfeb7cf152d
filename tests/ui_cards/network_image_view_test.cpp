// KxNetworkImage on screen against the stand-in service: nothing is requested without
// an address, the placeholder pulses while a picture loads, the fallback follows a
// failure, a loaded picture is decoded at the drawn width, and a picture far from view
// is fetched only once a scroll brings it near.
#include "device_scope.h"
#include "image_fixture.h"
#include "snippet.h"

#include <gtest/gtest.h>

namespace {

using kxtest::Snippet;

const QString kImage = QStringLiteral(
    "KxNetworkImage { objectName: 'image'; x: 20; y: 20; width: 150; height: 225; drawnWidth: 150; radius: 12 }");

bool placeholderShown(Snippet& view) {
    QQuickItem* placeholder = view.find(QStringLiteral("kx-network-image-placeholder"));
    return placeholder && placeholder->property("item").value<QQuickItem*>() != nullptr;
}

// A fallback that the view shows (one it has just let go of may still be in the tree).
bool fallbackShown(Snippet& view) {
    for (QQuickItem* fallback : view.all(QStringLiteral("kx-image-fallback"))) {
        if (fallback->isVisible())
            return true;
    }
    return false;
}

TEST(NetworkImageView, NoAddressShowsTheFallbackAtOnceAndRequestsNothing) {
    kxtest::ImageService images;
    kxtest::DeviceScope scope(kx::DeviceKind::desktop, false,
                              {kx::imageLoaderProvider.overrideWithValue(images.makeLoader())});
    Snippet view(kImage);
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    EXPECT_TRUE(fallbackShown(view));
    EXPECT_FALSE(placeholderShown(view));
    view.find(QStringLiteral("image"))->setProperty("url", QStringLiteral("   "));
    kxtest::runFor(200);
    EXPECT_TRUE(fallbackShown(view));
    EXPECT_FALSE(placeholderShown(view));
    EXPECT_EQ(images.requestCount(), 0);
}

TEST(NetworkImageView, PlaceholderWhileLoadingThenTheFallbackOnFailure) {
    kxtest::ImageService images;
    kxtest::DeviceScope scope(kx::DeviceKind::desktop, false,
                              {kx::imageLoaderProvider.overrideWithValue(images.makeLoader())});
    devservice::DevReply failing = devservice::DevReply::error(503, QStringLiteral("BUSY"), QStringLiteral("bận"));
    failing.delayMs = 400;
    images.service().script("GET", QStringLiteral("/img/busy.png"), failing);
    Snippet view(kImage);
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    view.find(QStringLiteral("image"))->setProperty("url", images.url(QStringLiteral("/img/busy.png")));
    ASSERT_TRUE(kxtest::runUntil([&] { return placeholderShown(view); }));
    EXPECT_FALSE(fallbackShown(view));
    // The placeholder is a pulsing skeleton with the image's corners.
    QQuickItem* skeleton = view.find(QStringLiteral("kx-skeleton"));
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->property("radius").toReal(), 12);
    ASSERT_TRUE(kxtest::runUntil([&] { return fallbackShown(view); }));
    EXPECT_FALSE(placeholderShown(view));
    EXPECT_EQ(images.requestsTo(QStringLiteral("/img/busy.png")), 1);

    // An address where nothing listens ends the same way.
    view.find(QStringLiteral("image"))->setProperty(
        "url", QStringLiteral("https://127.0.0.1:%1/img/x.png").arg(kxtest::closedPort()));
    EXPECT_TRUE(kxtest::runUntil([&] { return fallbackShown(view) && !placeholderShown(view); }));
}

TEST(NetworkImageView, LoadedPictureIsDecodedAtTheDrawnWidth) {
    kxtest::ImageService images;
    auto loader = images.makeLoader();
    kxtest::DeviceScope scope(kx::DeviceKind::desktop, false, {kx::imageLoaderProvider.overrideWithValue(loader)});
    Snippet view(kImage);
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    QQuickItem* image = view.find(QStringLiteral("image"));
    const qreal ratio = view.window().effectiveDevicePixelRatio();
    image->setProperty("url", images.url(QStringLiteral("/img/poster.png")));
    ASSERT_TRUE(kxtest::runUntil([&] { return image->property("status").toInt() == 2; }));
    EXPECT_EQ(image->property("decodeWidth").toInt(), qRound(150 * ratio));
    EXPECT_EQ(image->property("decodedSize").toSize().width(), qRound(150 * ratio));
    EXPECT_FALSE(fallbackShown(view));
    EXPECT_FALSE(placeholderShown(view));

    // A second image of the same address and width shows at once, from memory.
    image->setProperty("url", QString());
    kxtest::runFor(50);
    image->setProperty("url", images.url(QStringLiteral("/img/poster.png")));
    kxtest::runFor(20);
    EXPECT_EQ(image->property("status").toInt(), 2);
    EXPECT_EQ(images.requestsTo(QStringLiteral("/img/poster.png")), 1);
    view.grab(QStringLiteral("ui_cards_network_image.png"));
}

TEST(NetworkImageView, OnlyTheSettledWidthIsDecoded) {
    kxtest::ImageService images;
    auto loader = images.makeLoader();
    kxtest::DeviceScope scope(kx::DeviceKind::desktop, false, {kx::imageLoaderProvider.overrideWithValue(loader)});
    // Made at one width, stretched while the view is built, as a grid cell does; and one
    // not laid out yet (0 wide) that must wait.
    Snippet view(QStringLiteral("Row {\n"
                                " KxNetworkImage { id: a; objectName: 'a'; width: 100; height: 150; drawnWidth: width;"
                                "   url: '%1'; Component.onCompleted: width = 150 }\n"
                                " KxNetworkImage { objectName: 'b'; width: 0; height: 150; drawnWidth: width; url: '%2' }\n"
                                "}")
                     .arg(images.url(QStringLiteral("/img/a.png")), images.url(QStringLiteral("/img/b.png"))));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    QQuickItem* a = view.find(QStringLiteral("a"));
    ASSERT_TRUE(kxtest::runUntil([&] { return a->property("status").toInt() == 2; }));
    const int pixels = qRound(150 * view.window().effectiveDevicePixelRatio());
    EXPECT_EQ(a->property("decodedSize").toSize().width(), pixels);
    EXPECT_EQ(loader->memoryBytes(), qint64(pixels) * qRound(pixels * 1.5) * 4);
    kxtest::runFor(200);
    EXPECT_EQ(images.requestsTo(QStringLiteral("/img/b.png")), 0);
    EXPECT_EQ(view.find(QStringLiteral("b"))->property("status").toInt(), 1);  // waiting, placeholder shown
}

// In a window of 600 pixels, pictures are fetched within 300 pixels of its edges; one far
// below waits, with a placeholder that does not pulse, until a scroll brings it near.
TEST(NetworkImageView, PictureFarFromViewWaitsForAScrollToBringItNear) {
    kxtest::ImageService images;
    auto loader = images.makeLoader();
    kxtest::DeviceScope scope(kx::DeviceKind::desktop, false, {kx::imageLoaderProvider.overrideWithValue(loader)});
    Snippet view(QStringLiteral("Flickable {\n"
                                " objectName: 'list'; width: 800; height: 600; contentHeight: 3000\n"
                                " KxNetworkImage { objectName: 'near'; y: 850; width: 150; height: 225; drawnWidth: 150;"
                                "   url: '%1' }\n"
                                " KxNetworkImage { objectName: 'far'; y: 2000; width: 150; height: 225; drawnWidth: 150;"
                                "   url: '%2' }\n"
                                "}")
                     .arg(images.url(QStringLiteral("/img/near.png")), images.url(QStringLiteral("/img/far.png"))));
    ASSERT_TRUE(view.ok()) << view.errors().toStdString();
    QQuickItem* near = view.find(QStringLiteral("near"));
    QQuickItem* far = view.find(QStringLiteral("far"));
    ASSERT_TRUE(kxtest::runUntil([&] { return near->property("status").toInt() == 2; }));
    kxtest::runFor(300);
    EXPECT_EQ(images.requestsTo(QStringLiteral("/img/far.png")), 0);
    EXPECT_EQ(far->property("status").toInt(), 1);
    QQuickItem* skeleton = nullptr;
    for (QQuickItem* item : view.all(QStringLiteral("kx-skeleton"))) {
        if (item->isVisible())
            skeleton = item;
    }
    ASSERT_NE(skeleton, nullptr);
    EXPECT_FALSE(skeleton->property("pulsing").toBool());

    view.find(QStringLiteral("list"))->setProperty("contentY", 1200);
    ASSERT_TRUE(kxtest::runUntil([&] { return far->property("status").toInt() == 2; }));
    EXPECT_EQ(images.requestsTo(QStringLiteral("/img/far.png")), 1);
}

}  // namespace

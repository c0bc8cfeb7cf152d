/*
 * Makes the seek-preview pictures of an episode and the WebVTT track that maps playing time to
 * them. The track and the sprite walk the same grid, left to right and then down, so cue i and
 * tile i belong together; a change to the order or the tile size must reach both.
 * devPreviewThumbnails builds the links that a play grant carries, and their paths must match the
 * patterns in addPreviewRoutes. Both answers are built anew on each request, with no stored state.
 */
#include "devservice/preview_routes.h"

#include "devservice/dev_service.h"
#include "devservice/generated_image.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace devservice {

namespace {

// Writes whole seconds as a WebVTT time: 125 gives 0 hours, 125 / 60 % 60 = 2 minutes and 125 % 60
// = 5 seconds, so "00:02:05.000".
QString previewClock(int seconds) {
    return QStringLiteral("%1:%2:%3.000")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Seven-segment digits drawn with rectangles: the service runs without fonts.
void previewDrawDigit(QPainter& painter, int digit, int left, int top, int size) {
    // Bit i of an entry switches on segments[i], so the two arrays must keep the same order. The
    // digit is used as an index unchecked and must be 0 to 9.
    static const int segmentsOf[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const int w = size;
    const int h = size * 2;
    // Keeps strokes at least 2 pixels thick at small sizes; size 16 gives 16 / 5 = 3.
    const int t = std::max(2, size / 5);
    const QRect segments[7] = {
        {left, top, w, t},                  // a: top
        {left + w - t, top, t, h / 2},      // b: upper right
        {left + w - t, top + h / 2, t, h / 2},  // c: lower right
        {left, top + h - t, w, t},          // d: bottom
        {left, top + h / 2, t, h / 2},      // e: lower left
        {left, top, t, h / 2},              // f: upper left
        {left, top + h / 2 - t / 2, w, t},  // g: middle
    };
    for (int i = 0; i < 7; ++i) {
        if (segmentsOf[digit] & (1 << i))
            painter.fillRect(segments[i], Qt::white);
    }
}

}  // namespace

QJsonObject devPreviewThumbnails(const QString& origin, const QString& episodeId) {
    const QString base = origin + QStringLiteral("/media/preview/") + episodeId;
    return {{QStringLiteral("sprite"), base + QStringLiteral("/sprite.png")},
            {QStringLiteral("vtt"), base + QStringLiteral("/track.vtt")}};
}

// Takes no episode, since the cues name the sprite relative to the track's own address.
QByteArray devPreviewTrack() {
    QString text = QStringLiteral("WEBVTT\n");
    for (int i = 0; i < previewGridSide * previewGridSide; ++i) {
        const int start = i * previewTileSeconds;
        // For i = 7 this is cue 8, from 00:00:35.000 to 00:00:40.000, with x = 7 % 5 * 160 = 320
        // and y = 7 / 5 * 90 = 90.
        text += QStringLiteral("\n%1\n%2 --> %3\nsprite.png#xywh=%4,%5,%6,%7\n")
                    .arg(i + 1)
                    .arg(previewClock(start), previewClock(start + previewTileSeconds))
                    .arg(i % previewGridSide * previewTileWidth)
                    .arg(i / previewGridSide * previewTileHeight)
                    .arg(previewTileWidth)
                    .arg(previewTileHeight);
    }
    return text.toUtf8();
}

QByteArray devPreviewSprite(const QString& episodeId) {
    // A new QImage has undefined pixels; the tiles are asked for at full size so that together
    // they cover it.
    QImage sprite(previewTileWidth * previewGridSide, previewTileHeight * previewGridSide, QImage::Format_RGB32);
    QPainter painter(&sprite);
    for (int i = 0; i < previewGridSide * previewGridSide; ++i) {
        const int left = i % previewGridSide * previewTileWidth;
        const int top = i / previewGridSide * previewTileHeight;
        QImage tile;
        tile.loadFromData(generatedPng(episodeId + QString::number(i), previewTileWidth, previewTileHeight), "PNG");
        painter.drawImage(left, top, tile);
        const QString number = QString::number(i + 1);
        const int size = 16;
        // Centres the number, with 22 pixels per digit: "7" starts at (160 - 22) / 2 = 69 from the
        // tile's left edge. The box below then leaves 6 pixels around the digits on each side.
        int x = left + (previewTileWidth - number.size() * (size + 6)) / 2;
        painter.fillRect(QRect(x - 6, top + 20, number.size() * (size + 6) + 6, size * 2 + 12), QColor(0, 0, 0, 160));
        for (QChar ch : number) {
            previewDrawDigit(painter, ch.digitValue(), x, top + 26, size);
            x += size + 6;
        }
    }
    // Ends the painting before the image is read for saving.
    painter.end();
    QByteArray png;
    // The buffer writes straight into png, which holds the finished file after save().
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    sprite.save(&buffer, "PNG");
    return png;
}

void addPreviewRoutes(DevService& service) {
    service.route("GET", QStringLiteral("/media/preview/<episode>/track.vtt"), [](const DevRequest&) {
        return DevReply::raw(200, "text/vtt; charset=utf-8", devPreviewTrack());
    });
    service.route("GET", QStringLiteral("/media/preview/<episode>/sprite.png"), [](const DevRequest& request) {
        return DevReply::raw(200, "image/png", devPreviewSprite(request.params.value(QStringLiteral("episode"))));
    });
}

}  // namespace devservice

// Where the player screen is drawn over the video: each region's rectangle (global logical
// coordinates) and whether it hides the video. A native video layer drawn outside the
// scene graph would read it; it tells its listeners only of real changes.
#pragma once

#include <QHash>
#include <QObject>
#include <QRectF>

namespace kx {

struct VideoOverlayRecord {
    bool hidesVideo = false;
    QRectF rect;
    bool operator==(const VideoOverlayRecord&) const = default;
};

class VideoOverlayRegistry : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Stores the region's record; notifies unless the same rectangle and flag are stored.
    void report(const QObject* region, const QRectF& rect, bool hidesVideo);
    // Forgets the region; notifies if it had a record.
    void remove(const QObject* region);

    const QHash<const QObject*, VideoOverlayRecord>& records() const { return m_records; }

Q_SIGNALS:
    void changed();

private:
    QHash<const QObject*, VideoOverlayRecord> m_records;
};

}  // namespace kx

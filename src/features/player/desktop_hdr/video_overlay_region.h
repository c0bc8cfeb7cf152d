// A part of the player screen drawn over the video. After each paint it reports its
// on-screen rectangle and flag to the registry of its scope; it leaves the registry when
// it is taken off screen or moves under another scope.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class VideoOverlayRegistry;

class VideoOverlayRegion : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hidesVideo READ hidesVideo WRITE setHidesVideo NOTIFY hidesVideoChanged)
public:
    explicit VideoOverlayRegion(QQuickItem* parent = nullptr);
    ~VideoOverlayRegion() override;

    bool hidesVideo() const { return m_hidesVideo; }
    void setHidesVideo(bool hidesVideo);
    // The registry this region reports to; none outside any scope.
    VideoOverlayRegistry* registry() const;

Q_SIGNALS:
    void hidesVideoChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void findRegistry();
    void reportPainted();

    QPointer<VideoOverlayRegistry> m_registry;
    bool m_hidesVideo = false;
    bool m_reportQueued = false;
};

}  // namespace kx

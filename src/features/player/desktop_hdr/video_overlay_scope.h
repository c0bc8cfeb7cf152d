// Collects the overlay regions inside it into one registry that lives as long as it does.
#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class VideoOverlayRegistry;

class VideoOverlayScope : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit VideoOverlayScope(QQuickItem* parent = nullptr);
    ~VideoOverlayScope() override;

    VideoOverlayRegistry* registry() const { return m_registry; }

    // The registry of the nearest scope around `item`, or none.
    static VideoOverlayRegistry* maybeOf(const QQuickItem* item);

private:
    VideoOverlayRegistry* m_registry;
};

}  // namespace kx

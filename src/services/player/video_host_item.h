// An item that lends its place to a picture it does not own. Before it leaves its window
// it says so, while the picture's renderer still lives: the picture's owner moves it
// elsewhere in the window, and libmpv keeps its video output.
#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class VideoHostItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit VideoHostItem(QQuickItem* parent = nullptr) : QQuickItem(parent) {}
    // A host destroyed with its page says so here: by the time the base class runs, the
    // picture would already have left the window.
    ~VideoHostItem() override;

signals:
    // Emitted before the children leave the window with this item.
    void leaving();

protected:
    void releaseResources() override;
};

}  // namespace kx

// RevealPlayingEpisode: wraps the playing episode's row. Once, after the first frame
// that shows it, it scrolls the enclosing Flickable forward over 180 ms until the row's
// bottom edge meets the viewport's bottom edge; a row already in view, or above it,
// moves nothing. A new playing episode gets a new instance, which reveals again.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

// Where the content should stand so that a row ending at `rowBottom` (content
// coordinates) is visible: forward only, never past the end of the content.
qreal revealContentY(qreal contentY, qreal viewportHeight, qreal rowBottom, qreal maxContentY);

class RevealPlayingEpisodeItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(RevealPlayingEpisodeItem)
    // True once the reveal has been judged (moved or not).
    Q_PROPERTY(bool revealed READ revealed NOTIFY revealedChanged)

public:
    explicit RevealPlayingEpisodeItem(QQuickItem* parent = nullptr);

    bool revealed() const { return m_revealed; }

signals:
    void revealedChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void waitForFrame();
    void reveal();

    bool m_asked = false;
    bool m_revealed = false;
    QMetaObject::Connection m_frame;
};

}  // namespace kx

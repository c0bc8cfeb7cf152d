// The TV gallery's sizes and keys without drawing: the box an image is fitted in by its
// kind, the dots' widths and their fitting scale, and what each remote key does.
//
//   TvGalleryLayout.box("poster", 1200, 600)  // 400 × 600
#pragma once

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

namespace kx {

enum class GalleryImageKind;

// Poster: two thirds of the height (at most the width) by the height; banner: the width by
// nine sixteenths of it (at most the height); anything else fills the panel.
QSizeF tvGalleryBox(GalleryImageKind kind, QSizeF panel);

// The dots' row width: the current dot 26 wide, the others 10, 8 apart.
qreal tvGalleryDotsWidth(int count);

enum class TvGalleryKey { previous, next, consumed, close, ignored };

// A key press on the viewer (repeats step too); the Back keys close on key-down only.
TvGalleryKey tvGalleryKey(int key, bool autoRepeat);

class TvGalleryLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The arrows' chevrons: stroke 2, round caps and joins.
    Q_PROPERTY(QString chevronLeft READ chevronLeft CONSTANT)
    Q_PROPERTY(QString chevronRight READ chevronRight CONSTANT)

public:
    using QObject::QObject;

    QString chevronLeft() const;
    QString chevronRight() const;
    // kind: "poster", "banner" or "other".
    Q_INVOKABLE QSizeF box(const QString& kind, qreal width, qreal height) const;
    Q_INVOKABLE qreal dotsWidth(int count) const { return tvGalleryDotsWidth(count); }
    // At most 1: the row shrinks to fit the panel.
    Q_INVOKABLE qreal dotsScale(int count, qreal panelWidth) const;
    // "previous", "next", "consumed", "close" or "" (not handled).
    Q_INVOKABLE QString keyAction(int key, bool autoRepeat) const;
};

}  // namespace kx

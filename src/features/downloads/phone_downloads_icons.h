// The phone downloads screen's own pictograms, drawn like the kit's set (stroke 2, round
// caps, in the current colour, on a 24-unit square): `PhoneDownloadsIcons.pause`.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

class PhoneDownloadsIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Two upright bars.
    Q_PROPERTY(QString pause READ pause CONSTANT)
    // A bin with a lid.
    Q_PROPERTY(QString trash READ trash CONSTANT)
    // An arrow up to a bar.
    Q_PROPERTY(QString toTop READ toTop CONSTANT)

public:
    using QObject::QObject;
    static const QString& pause();
    static const QString& trash();
    static const QString& toTop();
};

}  // namespace kx

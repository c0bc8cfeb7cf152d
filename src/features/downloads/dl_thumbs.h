// What DlThumb draws for a download record, for QML: `DlThumbs.urlOf(item)` with `item`
// an OfflineItem in a QVariant.
#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace kx {

struct OfflineItem;

// The record's meta "thumb", else its meta "poster", else "".
QString thumbUrlOf(const OfflineItem& item);

class DlThumbs : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DlThumbs)
    QML_SINGLETON

public:
    using QObject::QObject;
    // "" for anything that is not an OfflineItem.
    Q_INVOKABLE QString urlOf(const QVariant& item) const;
};

}  // namespace kx

// The cells of a TV grid or list as a count for QML: a longer list adds cells at the
// end, so the cells already built, and the focus on one of them, stay.
#pragma once

#include "ui/tv_focus/tv_row_item_model.h"

#include <QtQml/qqmlregistration.h>

namespace kx {

class TvCellCountModel : public TvRowItemModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count WRITE setCountProperty NOTIFY countChanged)

public:
    using TvRowItemModel::TvRowItemModel;
    int count() const { return rowCount(); }
    void setCountProperty(int count) {
        if (count == rowCount())
            return;
        setCount(count);
        emit countChanged();
    }

signals:
    void countChanged();
};

}  // namespace kx

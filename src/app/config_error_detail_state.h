// The error page's detail switch: collapsed when made, its button reads "Chi tiết lỗi"
// and "Ẩn chi tiết lỗi" once expanded.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

class ConfigErrorDetailState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged)
    Q_PROPERTY(QString toggleLabel READ toggleLabel NOTIFY expandedChanged)

public:
    explicit ConfigErrorDetailState(QObject* parent = nullptr);

    bool expanded() const { return m_expanded; }
    QString toggleLabel() const;

    Q_INVOKABLE void toggle();

signals:
    void expandedChanged();

private:
    bool m_expanded = false;
};

}  // namespace kx

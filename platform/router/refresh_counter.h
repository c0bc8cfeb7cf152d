// An observable integer: the router re-applies its redirect whenever it changes.
#pragma once

#include <QObject>

namespace kx {

class RefreshCounter : public QObject {
    Q_OBJECT
    Q_PROPERTY(int value READ value NOTIFY valueChanged)

public:
    using QObject::QObject;

    int value() const { return m_value; }
    void increment();

signals:
    void valueChanged(int value);

private:
    int m_value = 0;
};

}  // namespace kx

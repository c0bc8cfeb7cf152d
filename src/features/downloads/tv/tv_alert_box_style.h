// The look of the TV space warning box: coral when the place is full, gold when it is
// nearly so, with a warning triangle.
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kx {

class TvAlertBoxStyle : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TvAlertBoxStyle)
    Q_PROPERTY(bool full READ full WRITE setFull NOTIFY fullChanged)
    Q_PROPERTY(QString key READ key NOTIFY fullChanged)
    Q_PROPERTY(QString iconSvg READ iconSvg CONSTANT)
    Q_PROPERTY(QColor iconColor READ iconColor NOTIFY fullChanged)
    Q_PROPERTY(QColor borderColor READ borderColor NOTIFY fullChanged)
    Q_PROPERTY(QColor fillColor READ fillColor NOTIFY fullChanged)
    Q_PROPERTY(QColor bodyColor READ bodyColor NOTIFY fullChanged)

public:
    using QObject::QObject;

    bool full() const { return m_full; }
    void setFull(bool full);
    // "tv-space-alert-full" or "tv-space-alert-low".
    QString key() const;
    static QString iconSvg();
    QColor iconColor() const;
    QColor borderColor() const;
    QColor fillColor() const;
    QColor bodyColor() const;

signals:
    void fullChanged();

private:
    bool m_full = false;
};

}  // namespace kx

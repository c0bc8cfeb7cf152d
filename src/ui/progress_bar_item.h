// The state behind KxProgressBar: the fraction the bar is filled to and what a screen
// reader hears for it.
#pragma once

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

// 0 for a value that is not a number, else the value clamped to 0..1.
qreal progressFraction(qreal value);

// The fraction in percent, rounded to the nearest whole number (halves away from
// zero), followed by "%": 0.416 is "42%".
QString spokenPercent(qreal fraction);

class ProgressBarItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxProgressBarItem)
    Q_PROPERTY(qreal value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(qreal fraction READ fraction NOTIFY valueChanged)
    Q_PROPERTY(QString spokenValue READ spokenValue NOTIFY valueChanged)

public:
    using QQuickItem::QQuickItem;

    qreal value() const { return m_value; }
    void setValue(qreal value);
    qreal fraction() const { return progressFraction(m_value); }
    QString spokenValue() const { return spokenPercent(fraction()); }

signals:
    void valueChanged();

private:
    qreal m_value = 0;
};

}  // namespace kx

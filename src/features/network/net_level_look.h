// A network level as the badge and the bars show it: label, lit bars, colours and the
// badge's spoken label. `level` is a NetLevel value (0 green, 1 orange, 2 red).
#pragma once

#include "core/netquality/net_level.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

class NetLevelLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(QString label READ label NOTIFY levelChanged)
    Q_PROPERTY(int litCount READ litCount NOTIFY levelChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY levelChanged)
    Q_PROPERTY(QColor fill READ fill NOTIFY levelChanged)
    Q_PROPERTY(QColor border READ border NOTIFY levelChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY levelChanged)
    Q_PROPERTY(QString indicatorName READ indicatorName NOTIFY levelChanged)

public:
    using QObject::QObject;

    int level() const { return int(m_level); }
    void setLevel(int level);
    QString label() const { return netLevelLabel(m_level); }
    int litCount() const { return netLevelLitBars(m_level); }
    QColor accent() const { return netLevelColors(m_level).accent; }
    QColor fill() const { return netLevelColors(m_level).fill; }
    QColor border() const { return netLevelColors(m_level).border; }
    QColor textColor() const { return netLevelColors(m_level).text; }
    // "Mạng: Ổn định. Bấm để xem chi tiết"
    QString indicatorName() const;

signals:
    void levelChanged();

private:
    NetLevel m_level = NetLevel::green;
};

}  // namespace kx

// The day a day list shows: the one picked, else the week's today, else Monday; and
// whether "Xem lịch hôm nay" is offered (the week has a today that is not shown).
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kx {

class ScheduleDayPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The week's today, -1 when the week has none.
    Q_PROPERTY(int weekToday READ weekToday WRITE setWeekToday NOTIFY changed)
    // The day picked, -1 while none is.
    Q_PROPERTY(int picked READ picked WRITE select NOTIFY changed)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
    Q_PROPERTY(bool jumpShown READ jumpShown NOTIFY changed)

public:
    using QObject::QObject;

    int weekToday() const { return m_weekToday; }
    void setWeekToday(int index);
    int picked() const { return m_picked; }
    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void jumpToToday();

    int selectedIndex() const;
    bool jumpShown() const { return m_weekToday >= 0 && m_weekToday != selectedIndex(); }

signals:
    void changed();

private:
    int m_weekToday = -1;
    int m_picked = -1;
};

}  // namespace kx

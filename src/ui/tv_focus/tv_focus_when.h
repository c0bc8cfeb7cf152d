// Gives `target` the remote's focus whenever `when` turns on (and when it is on at the
// start), once the next frame is drawn: for a control that takes the first focus only
// after the page's data is in, e.g. "Quay lại" over an empty or failed list. Focus that
// rests on a control inside `area` (other than the target) by then stays where it is,
// and so does focus on a page that another page covers.
//
//   KxTvFocusWhen { target: back; area: page; when: state.emptyAndIdle }
#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class TvFocusWhen : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(KxTvFocusWhen)
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QQuickItem* area READ area WRITE setArea NOTIFY areaChanged)
    Q_PROPERTY(bool when READ when WRITE setWhen NOTIFY whenChanged)

public:
    explicit TvFocusWhen(QObject* parent = nullptr);

    QQuickItem* target() const { return m_target; }
    void setTarget(QQuickItem* target);
    QQuickItem* area() const { return m_area; }
    void setArea(QQuickItem* area);
    bool when() const { return m_when; }
    void setWhen(bool when);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void targetChanged();
    void areaChanged();
    void whenChanged();

private:
    void scheduleIfDue();
    void moveFocus();

    QPointer<QQuickItem> m_target;
    QPointer<QQuickItem> m_area;
    QMetaObject::Connection m_windowWait;
    bool m_when = false;
    bool m_complete = false;
};

}  // namespace kx

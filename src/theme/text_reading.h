// KxTextReading: whether the kit's text it sits in lies inside a control that a screen
// reader announces by its own name (a button, a radio button, a tab...). Such a text is
// already spoken as the control's name; read again as a static text of its own, every
// label would be said twice and a reader walking the tree would land on words that do
// nothing when pressed. Declared inside the text; it follows the text's ancestors as
// they change (delegates are moved into their views) and their accessible roles.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kx {

class TextReading : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(KxTextReading)
    Q_PROPERTY(bool withinControl READ withinControl NOTIFY withinControlChanged)

public:
    explicit TextReading(QObject* parent = nullptr);

    bool withinControl() const { return m_withinControl; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void withinControlChanged();

private slots:
    void refresh();

private:
    QPointer<QQuickItem> m_text;
    QList<QMetaObject::Connection> m_watches;
    bool m_withinControl = false;
};

}  // namespace kx

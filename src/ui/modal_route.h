// The answer to one open modal form, and the host that opens such a form over a window
// and waits for it. A form answers with a value or ends without one (a tap outside, a
// drag down, Escape, the Back key, or the asking page going away).
#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace kx {

class ModalRoute : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxModalRoute)
    QML_UNCREATABLE("opened by showKxModal")
    Q_PROPERTY(bool answered READ answered NOTIFY answeredChanged)

public:
    using QObject::QObject;

    bool answered() const { return m_answered; }
    // The value given, or none when the form was dismissed.
    std::optional<QVariant> result() const { return m_result; }

    // The first answer or dismissal counts; later ones (a dismissal while closing) are ignored.
    Q_INVOKABLE void answer(const QVariant& value);
    Q_INVOKABLE void dismiss();

signals:
    void answeredChanged();

private:
    bool m_answered = false;
    std::optional<QVariant> m_result;
};

// Creates the popup `popupUrl` over the window of `context` with `properties` and a
// `route` property set, opens it and waits until it answers. Without a window or QML
// engine, or when the popup cannot be made, nothing is shown and the answer is none.
QCoro::Task<std::optional<QVariant>> showKxModal(QQuickItem* context, QUrl popupUrl, QVariantMap properties);

}  // namespace kx

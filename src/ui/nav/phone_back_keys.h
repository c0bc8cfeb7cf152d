// The phone layout's system back on a computer. A phone has a back button of its own; a
// window has none, so Escape and Alt+Left stand for it: pages see either as the Back key
// (Alt+Left arrives as Qt::Key_Back) and may use it, as they would the phone's. A back
// the page leaves unused asks the shell to go back (`backRequested`), as the system would.
// Only on the phone layout; elsewhere the keys pass untouched.
#pragma once

#include "ui/nav/window_key_watch.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

// The key a press stands for as the system's back: Qt::Key_Back for Alt+Left (and for
// Back itself), Escape for a plain Escape; none for any other press.
std::optional<int> windowBackKey(int key, Qt::KeyboardModifiers modifiers);

class PhoneBackKeys : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxPhoneBackKeys)
    // An item of the window whose keys are watched; its layout decides whether they count.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)

public:
    explicit PhoneBackKeys(QObject* parent = nullptr);
    ~PhoneBackKeys() override;

    QQuickItem* view() const { return m_view; }
    void setView(QQuickItem* view);

signals:
    void viewChanged();
    // A back that no page used.
    void backRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QQuickItem> m_view;
    WindowKeyWatch m_keys{this};
    QMetaObject::Connection m_windowWatch;
    // While the window delivers the back key this filter handed it.
    bool m_delivering = false;
};

}  // namespace kx

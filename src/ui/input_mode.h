// Whether the user is driving the app with the keyboard or a remote right now, or
// with a pointer. Qt Quick does not say why focus moved, so the kit shows focus
// highlights from this instead: a key press switches to keyboard mode, a mouse button,
// touch or pen press to pointer mode. The app starts in keyboard mode, so a control
// focused at start on a TV or desktop shows its ring.
#pragma once

#include <QObject>
#include <optional>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace kx {

class InputMode : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxInputMode)
    QML_SINGLETON
    Q_PROPERTY(bool keyboard READ keyboard NOTIFY keyboardChanged)

public:
    // The one tracker, watching every event of the application from its first use.
    static InputMode* instance();
    static InputMode* create(QQmlEngine*, QJSEngine*);

    bool keyboard() const { return m_keyboard; }
    // What an input event of `type` says about the mode: keyboard, pointer or nothing.
    static std::optional<bool> keyboardAfter(int eventType);

signals:
    void keyboardChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InputMode();
    void setKeyboard(bool keyboard);

    bool m_keyboard = true;
};

}  // namespace kx

// The rules behind KxTextField: sizes from the minimum height, the error line, the
// password toggle and the clear button, the border for each state and the input hints.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace kx {

// Font size for a minimum height: 15 above 40, else 14.
qreal textFieldFontSize(qreal minHeight);
// Vertical content padding: (minHeight − font size × 1.3) / 2, kept within 4..30.
qreal textFieldVerticalPadding(qreal minHeight);

class TextFieldState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KxTextFieldState)

    // What the field is given.
    Q_PROPERTY(bool obscure READ obscure WRITE setObscure NOTIFY changed)
    Q_PROPERTY(bool showClear READ showClear WRITE setShowClear NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY changed)
    Q_PROPERTY(qreal minHeight READ minHeight WRITE setMinHeight NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText WRITE setErrorText NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    // Extra input-method hints for the kind of text (e-mail, digits, ...); none is plain text.
    Q_PROPERTY(int keyboardHints READ keyboardHints WRITE setKeyboardHints NOTIFY changed)

    // What it shows.
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(qreal fontSize READ fontSize NOTIFY changed)
    Q_PROPERTY(qreal verticalPadding READ verticalPadding NOTIFY changed)
    // Whether the password is hidden (true at first; only the toggle changes it).
    Q_PROPERTY(bool obscured READ obscured NOTIFY changed)
    Q_PROPERTY(bool textHidden READ textHidden NOTIFY changed)
    // A Trailing value.
    Q_PROPERTY(int trailing READ trailing NOTIFY changed)
    Q_PROPERTY(QString trailingKey READ trailingKey NOTIFY changed)
    Q_PROPERTY(QString trailingIcon READ trailingIcon NOTIFY changed)
    Q_PROPERTY(qreal trailingIconSize READ trailingIconSize NOTIFY changed)
    Q_PROPERTY(QString trailingTooltip READ trailingTooltip NOTIFY changed)
    // The password toggle is a toggle button, checked while the text shows; the clear
    // button (and no button) is no toggle: undefined.
    Q_PROPERTY(QVariant trailingChecked READ trailingChecked NOTIFY changed)
    // The clear button works only while the field is enabled.
    Q_PROPERTY(bool trailingActive READ trailingActive NOTIFY changed)
    Q_PROPERTY(QColor borderColor READ borderColor NOTIFY changed)
    Q_PROPERTY(int inputMethodHints READ inputMethodHints NOTIFY changed)

public:
    enum Trailing { None, PasswordToggle, Clear };
    Q_ENUM(Trailing)

    explicit TextFieldState(QObject* parent = nullptr);

    bool obscure() const { return m_obscure; }
    void setObscure(bool obscure);
    bool showClear() const { return m_showClear; }
    void setShowClear(bool showClear);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool focused() const { return m_focused; }
    void setFocused(bool focused);
    qreal minHeight() const { return m_minHeight; }
    void setMinHeight(qreal minHeight);
    QString errorText() const { return m_errorText; }
    void setErrorText(const QString& errorText);
    QString text() const { return m_text; }
    void setText(const QString& text);
    int keyboardHints() const { return m_keyboardHints; }
    void setKeyboardHints(int hints);

    bool hasError() const { return !m_errorText.isEmpty(); }
    qreal fontSize() const { return textFieldFontSize(m_minHeight); }
    qreal verticalPadding() const { return textFieldVerticalPadding(m_minHeight); }
    bool obscured() const { return m_obscured; }
    bool textHidden() const { return m_obscure && m_obscured; }
    int trailing() const;
    QString trailingKey() const;
    QString trailingIcon() const;
    qreal trailingIconSize() const;
    QString trailingTooltip() const;
    QVariant trailingChecked() const;
    bool trailingActive() const;
    QColor borderColor() const;
    int inputMethodHints() const;

    // The password toggle: shows or hides the text.
    Q_INVOKABLE void toggleObscured();
    // A press of the trailing button: the toggle shows or hides the text; the clear
    // button, while active, asks the field to empty itself. Otherwise nothing.
    Q_INVOKABLE void pressTrailing();

signals:
    void changed();
    // The field empties its text and reports the edit ("").
    void clearRequested();

private:
    bool m_obscure = false;
    bool m_showClear = false;
    bool m_enabled = true;
    bool m_focused = false;
    qreal m_minHeight = 48;
    QString m_errorText;
    QString m_text;
    int m_keyboardHints = 0;
    bool m_obscured = true;
};

}  // namespace kx

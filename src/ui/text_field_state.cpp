#include "ui/text_field_state.h"

#include "theme/app_theme.h"
#include "ui/icons/kx_icons.h"
#include "ui/qml_values.h"

#include <algorithm>

namespace kx {

qreal textFieldFontSize(qreal minHeight) {
    return minHeight > 40 ? 15 : 14;
}

qreal textFieldVerticalPadding(qreal minHeight) {
    return std::clamp((minHeight - textFieldFontSize(minHeight) * 1.3) / 2, 4.0, 30.0);
}

TextFieldState::TextFieldState(QObject* parent) : QObject(parent) {}

void TextFieldState::setObscure(bool obscure) {
    if (assignChanged(m_obscure, obscure))
        emit changed();
}
void TextFieldState::setShowClear(bool showClear) {
    if (assignChanged(m_showClear, showClear))
        emit changed();
}
void TextFieldState::setEnabled(bool enabled) {
    if (assignChanged(m_enabled, enabled))
        emit changed();
}
void TextFieldState::setFocused(bool focused) {
    if (assignChanged(m_focused, focused))
        emit changed();
}
void TextFieldState::setMinHeight(qreal minHeight) {
    if (assignChanged(m_minHeight, minHeight))
        emit changed();
}
void TextFieldState::setErrorText(const QString& errorText) {
    if (assignChanged(m_errorText, errorText))
        emit changed();
}
void TextFieldState::setText(const QString& text) {
    if (assignChanged(m_text, text))
        emit changed();
}
void TextFieldState::setKeyboardHints(int hints) {
    if (assignChanged(m_keyboardHints, hints))
        emit changed();
}

int TextFieldState::trailing() const {
    // A password field offers its toggle, never the clear button.
    if (m_obscure)
        return PasswordToggle;
    if (m_showClear && !m_text.isEmpty())
        return Clear;
    return None;
}

QString TextFieldState::trailingKey() const {
    switch (trailing()) {
    case PasswordToggle: return QStringLiteral("kx-password-toggle");
    case Clear: return QStringLiteral("kx-clear-text");
    default: return {};
    }
}

QString TextFieldState::trailingIcon() const {
    switch (trailing()) {
    case PasswordToggle: return m_obscured ? KxIcons::eye() : KxIcons::eyeOff();
    case Clear: return KxIcons::close();
    default: return {};
    }
}

qreal TextFieldState::trailingIconSize() const {
    return trailing() == Clear ? 18 : 20;
}

QString TextFieldState::trailingTooltip() const {
    switch (trailing()) {
    case PasswordToggle: return m_obscured ? QStringLiteral("Hiện mật khẩu") : QStringLiteral("Ẩn mật khẩu");
    case Clear: return QStringLiteral("Xóa chữ");
    default: return {};
    }
}

QVariant TextFieldState::trailingChecked() const {
    return trailing() == PasswordToggle ? QVariant(!m_obscured) : QVariant();
}

bool TextFieldState::trailingActive() const {
    switch (trailing()) {
    case PasswordToggle: return true;
    case Clear: return m_enabled;
    default: return false;
    }
}

QColor TextFieldState::borderColor() const {
    static const InputTheme input = buildAppTheme().input;
    return input.borderColor({m_enabled, m_focused, hasError()});
}

int TextFieldState::inputMethodHints() const {
    if (m_obscure) {
        // A password keyboard without suggestions or corrections; hidden text also
        // keeps the platform from learning it.
        int hints = Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhSensitiveData;
        if (textHidden())
            hints |= Qt::ImhHiddenText;
        return hints;
    }
    return m_keyboardHints;
}

void TextFieldState::toggleObscured() {
    m_obscured = !m_obscured;
    emit changed();
}

void TextFieldState::pressTrailing() {
    if (!trailingActive())
        return;
    if (trailing() == PasswordToggle)
        toggleObscured();
    else if (trailing() == Clear)
        emit clearRequested();
}

}  // namespace kx

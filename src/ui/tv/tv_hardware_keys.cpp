#include "ui/tv/tv_hardware_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QRegularExpression>

namespace kx {

namespace {

TvKeyPress pressOf(const QKeyEvent& event) {
    return TvKeyPress{event.type() == QEvent::KeyPress, event.key(), event.text(), event.modifiers()};
}

}  // namespace

std::optional<QString> tvHardwareChar(const TvKeyPress& press) {
    static const QRegularExpression typable(QStringLiteral("^[a-zA-Z0-9\\-_.@]$"));
    if (!press.down || press.text.isEmpty())
        return std::nullopt;
    if (press.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    if (!typable.match(press.text).hasMatch())
        return std::nullopt;
    return press.text;
}

std::optional<QString> tvHardwareChar(const QKeyEvent& event) {
    return tvHardwareChar(pressOf(event));
}

bool tvHardwareBackspace(const TvKeyPress& press) {
    return press.down && press.key == Qt::Key_Backspace;
}

bool tvHardwareBackspace(const QKeyEvent& event) {
    return tvHardwareBackspace(pressOf(event));
}

}  // namespace kx

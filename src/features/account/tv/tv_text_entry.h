// Typing a short text on TV: the on-screen keyboard as a question that answers the text
// exactly as edited, or none for "Hủy" and Back.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class QQuickItem;

namespace kx {

// The device rename's entry: "Đổi tên thiết bị", four room names, at most 60 characters
// typed (a longer current name stays whole).
QCoro::Task<std::optional<QString>> showTvTextEntry(QQuickItem* context, QString initialText);

}  // namespace kx

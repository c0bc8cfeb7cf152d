// The shop's purchase question on TV: the kit's confirmation in its TV form, "Hủy" to
// cancel, never coloured as destructive. Answers true only when confirmed.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QQuickItem;

namespace kx {

QCoro::Task<bool> showTvShopConfirm(QQuickItem* context, QString confirmLabel, QString message, QString title);

}  // namespace kx

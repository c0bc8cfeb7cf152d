/*
 * Asks for a device name in a modal page and returns the answer as text. A modal closed without an
 * answer gives none, whereas an empty string still counts as an answer.
 */
#include "features/account/tv/tv_text_entry.h"

#include "core/layout/tv_design_scale.h"
#include "ui/modal_route.h"

#include <QPointer>
#include <QQuickItem>

namespace kx {

QCoro::Task<std::optional<QString>> showTvTextEntry(QQuickItem* context, QString initialText) {
    static const QUrl dialog(QStringLiteral("qrc:/Korvanta/features/account/tv/TvTextEntry.qml"));
    // A guarded pointer reads as null once the item is destroyed. With no page the dialog gets a
    // design scale of 1.0.
    QPointer<QQuickItem> page = context;
    const QStringList suggestions{QStringLiteral("Phòng khách"), QStringLiteral("Phòng ngủ"),
                                  QStringLiteral("Phòng bếp"), QStringLiteral("TV nhà")};
    QCoro::Task<std::optional<QVariant>> asking =
        showKxModal(page, dialog,
                    {{QStringLiteral("title"), QStringLiteral("Đổi tên thiết bị")},
                     {QStringLiteral("initialText"), initialText},
                     {QStringLiteral("suggestions"), suggestions},
                     {QStringLiteral("designScale"), page ? designScaleAround(page) : 1.0}});
    const std::optional<QVariant> answer = co_await std::move(asking);
    if (!answer)
        co_return std::nullopt;
    co_return answer->toString();
}

}  // namespace kx

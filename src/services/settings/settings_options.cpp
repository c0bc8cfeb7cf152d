/*
 * Shows a settings picker as a modal popup and waits for its answer. The rows, title and layout of
 * the asking item go out as properties, and the answer comes back as a plain index, which
 * showSettingsOptions checks against its own list.
 */
#include "services/settings/settings_options.h"

#include "core/layout/current_layout.h"
#include "ui/modal_route.h"

#include <QUrl>

namespace kx {

QString seekStepLabel(int seconds) {
    return QString::number(seconds) + QStringLiteral(" giây");
}

QCoro::Task<std::optional<int>> showSettingsOptionRows(QQuickItem* context, QVariantList rows, QString title) {
    if (!context)
        co_return std::nullopt;
    const AppLayout layout = kxLayoutOf(context);
    // Literals stay out of the awaited expression: g++ 12 cannot compile them there.
    QCoro::Task<std::optional<QVariant>> asking = showKxModal(
        context, QUrl(QStringLiteral("qrc:/Korvanta/features/account/settings/SettingsOptionsPopup.qml")),
        {{QStringLiteral("title"), title}, {QStringLiteral("options"), rows}, {QStringLiteral("layout"), int(layout)}});
    const std::optional<QVariant> answer = co_await std::move(asking);
    if (!answer)
        co_return std::nullopt;
    // An answer that is no number ends like a dismissal, so callers handle a single kind of none.
    bool ok = false;
    const int index = answer->toInt(&ok);
    co_return ok ? std::optional<int>(index) : std::nullopt;
}

}  // namespace kx

/*
 * Keeps the reason of a report and hands it to the modal route that closes the dialog. Text enters
 * through edit(), send() answers the route with it and cancel() dismisses the route;
 * showReportReasonDialog() awaits that outcome as an optional string.
 */
#include "features/comments/report_reason_dialog.h"

#include "platform/text/utf16_cut.h"

#include <QUrl>
#include <QVariantMap>

#include <algorithm>

namespace kx {

void ReportReasonDialogState::setRoute(ModalRoute* route) {
    if (m_route == route)
        return;
    m_route = route;
    emit changed();
}

QString ReportReasonDialogState::counter() const {
    return QString::number(m_text.size()) + QLatin1Char('/') + QString::number(maxReasonLength);
}

QStringList ReportReasonDialogState::reasons() {
    return {QStringLiteral("Spam hoặc quảng cáo"), QStringLiteral("Tiết lộ nội dung (spoiler)"),
            QStringLiteral("Ngôn từ xúc phạm"), QStringLiteral("Nội dung không phù hợp")};
}

// The cut text is returned even when m_text stays the same: with 300 plain characters kept, typing
// one more emits no changed(), so only the return value tells the field to drop it.
QString ReportReasonDialogState::edit(const QString& text) {
    const QString kept = cutUtf16(text, maxReasonLength);
    if (kept != m_text) {
        m_text = kept;
        emit changed();
    }
    return kept;
}

void ReportReasonDialogState::send() {
    if (m_route)
        m_route->answer(m_text.trimmed());
}

void ReportReasonDialogState::cancel() {
    if (m_route)
        m_route->dismiss();
}

// Outside the phone layout a window of 400 gives 368, one of 1000 gives the full 520, and one
// under 32 gives 0 rather than a negative width.
qreal ReportReasonDialogState::dialogWidth(int layout, qreal windowWidth) const {
    if (AppLayout(layout) == AppLayout::phone)
        return std::max(0.0, windowWidth);
    return std::clamp(windowWidth - 32, 0.0, 520.0);
}

QCoro::Task<std::optional<QString>> showReportReasonDialog(QQuickItem* context, AppLayout layout) {
    QCoro::Task<std::optional<QVariant>> asking =
        showKxModal(context, QUrl(QStringLiteral("qrc:/Korvanta/features/comments/ReportReasonDialog.qml")),
                    {{QStringLiteral("layout"), int(layout)}});
    const std::optional<QVariant> answer = co_await std::move(asking);
    // A blank reason that was sent comes back as an empty string, so callers must test the
    // optional and not the text.
    if (!answer)
        co_return std::nullopt;
    co_return answer->toString();
}

}  // namespace kx

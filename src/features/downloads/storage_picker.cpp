/*
 * Prepares the options of the storage picker sheet, tracks which one is selected, and opens the
 * sheet as a modal. showStoragePicker() owns the state for as long as the sheet is up; the sheet
 * reads options() and calls select(), and the final place is taken from the state, not from the
 * sheet's answer.
 */
#include "features/downloads/storage_picker.h"

#include "core/layout/tv_design_scale.h"
#include "features/downloads/downloads_display.h"
#include "ui/modal_route.h"

#include <QPointer>
#include <QQuickItem>

namespace kx {

QString storagePickerSub(const StorageLocation& place) {
    if (!place.freeBytes)
        return QStringLiteral("Không đọc được chỗ trống");
    // Integer division drops a part episode: 10 GB free gives (10 - 1) / 3 = 3, and anything below
    // 4 GB gives 0.
    const qint64 episodes = std::max<qint64>(0, (*place.freeBytes - storagePickerReserveBytes) / storagePickerEpisodeBytes);
    return QStringLiteral("Còn ") + formatSize(*place.freeBytes) + QStringLiteral(" · đủ khoảng ") +
           QString::number(episodes) + QStringLiteral(" tập");
}

// The current id is not checked against the locations; if it is missing there, no option is marked
// and selected() gives none until select() succeeds.
StoragePickerState::StoragePickerState(QList<StorageLocation> locations, const StorageLocation& current,
                                       QString confirmLabel, QObject* parent)
    : QObject(parent), m_locations(std::move(locations)), m_id(current.id), m_confirmLabel(std::move(confirmLabel)) {}

QVariantList StoragePickerState::options() const {
    QVariantList out;
    for (const StorageLocation& place : m_locations) {
        const QString sub = storagePickerSub(place);
        out << QVariantMap{{QStringLiteral("id"), place.id},
                           {QStringLiteral("name"), place.name},
                           {QStringLiteral("sub"), sub},
                           {QStringLiteral("selected"), place.id == m_id},
                           {QStringLiteral("accessible"), place.name + QStringLiteral(", ") + sub}};
    }
    return out;
}

void StoragePickerState::select(const QString& id) {
    // Leaving early for the id already selected avoids a needless changed(), which would make
    // bindings rebuild the options.
    if (id == m_id || !std::any_of(m_locations.begin(), m_locations.end(), [&](const auto& p) { return p.id == id; }))
        return;
    m_id = id;
    emit changed();
}

std::optional<StorageLocation> StoragePickerState::selected() const {
    for (const StorageLocation& place : m_locations) {
        if (place.id == m_id)
            return place;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<StorageLocation>> showStoragePicker(QQuickItem* context, StorageLocation current,
                                                              QList<StorageLocation> locations, QString confirmLabel) {
    static const QUrl popupUrl(QStringLiteral("qrc:/Korvanta/features/downloads/StoragePickerSheet.qml"));
    QPointer<QQuickItem> page = context;
    // The sheet receives a bare pointer to this local, so it must stay in the frame until the
    // answer has arrived.
    StoragePickerState state(std::move(locations), current, std::move(confirmLabel));
    QCoro::Task<std::optional<QVariant>> asking =
        showKxModal(page, popupUrl,
                    {{QStringLiteral("picker"), QVariant::fromValue(&state)},
                     {QStringLiteral("designScale"), page ? designScaleAround(page) : 1.0}});
    const std::optional<QVariant> answer = co_await std::move(asking);
    // Having an answer at all means confirmation; its content is not read.
    if (!answer)
        co_return std::nullopt;
    co_return state.selected();
}

}  // namespace kx

/*
 * Turns the night windows and the storage places into one common picker model, and exposes such a
 * model to QML as constant properties. The dialog answers with a bare option index, so the order
 * in which options are appended is the contract between a picker and whoever reads its answer. For
 * the night picker tvNightOfOption undoes that order; for the place picker the index points
 * straight into the list that was passed in.
 */
#include "features/downloads/tv/tv_downloads_pickers.h"

#include "features/downloads/downloads_display.h"
#include "features/downloads/tv_download_plan.h"

#include <QVariantMap>

namespace kx {

namespace {

const QString tvCheckMark = QStringLiteral("✓ ");

}  // namespace

QList<DownloadWindow> tvNightPresets() {
    // The order fixes the option indexes that tvNightOfOption reads back. A start later than the
    // end runs past midnight: 1320 to 360 is 22:00 to 06:00.
    return {DownloadWindow{0, 360}, DownloadWindow{60, 360}, DownloadWindow{120, 420}, DownloadWindow{1320, 360},
            DownloadWindow{1380, 420}};
}

TvPickerModel tvNightPicker(const std::optional<DownloadWindow>& current, bool exactAllowed,
                            std::function<void()> openExactSettings) {
    TvPickerModel model;
    model.title = QStringLiteral("Tải ban đêm");
    model.noteKey = QStringLiteral("tv-night-note");
    model.note = QStringLiteral(
        "Chỉ tải trong khung giờ đã chọn, qua Wi-Fi hoặc mạng dây. Tới giờ app tự dậy tải ngầm, kể cả khi đã thoát "
        "app; TV cần cắm điện (chế độ chờ). Rút điện hoặc \"Buộc dừng\" app thì không tải.");
    if (!exactAllowed) {
        model.warning =
            QStringLiteral("TV chưa cho app hẹn giờ chính xác: khi app đã tắt có thể không tự tải đúng giờ.");
        model.warningOptionKey = QStringLiteral("tv-night-exact");
        model.warningOptionLabel = QStringLiteral("Cho phép hẹn giờ chính xác");
        model.onWarningOption = std::move(openExactSettings);
    }
    const QList<DownloadWindow> presets = tvNightPresets();
    // A stored window that matches no preset leaves every option without a check mark, and the
    // first focus then falls on the off option.
    const bool isPreset = current && presets.contains(*current);
    model.options.append(TvPickerOption{QStringLiteral("tv-night-off"),
                                        (current ? QString() : tvCheckMark) + QStringLiteral("Tắt (tải bất cứ lúc nào)"),
                                        !isPreset});
    for (const DownloadWindow& preset : presets) {
        const bool chosen = current && *current == preset;
        model.options.append(TvPickerOption{QStringLiteral("tv-night-%1-%2").arg(preset.start).arg(preset.end),
                                            (chosen ? tvCheckMark : QString()) + preset.label(), chosen});
    }
    return model;
}

std::optional<DownloadWindow> tvNightOfOption(int index) {
    const QList<DownloadWindow> presets = tvNightPresets();
    // Index 0 is the off option, so presets are shifted by one: index 4 gives presets[3], 22:00 to
    // 06:00. An index outside 1 to 5 also gives none.
    if (index < 1 || index > presets.size())
        return std::nullopt;
    return presets[index - 1];
}

TvPickerModel tvPlacePicker(const QList<StorageLocation>& locations, const std::optional<StorageLocation>& current) {
    TvPickerModel model;
    model.title = QStringLiteral("Chọn nơi lưu");
    model.noteKey = QStringLiteral("tv-location-note");
    model.note = locations.size() < 2
                     ? QStringLiteral("Chỉ có bộ nhớ trong. Cắm ổ USB hoặc thẻ nhớ để có thêm nơi lưu.")
                     : QStringLiteral("Tập tải mới sẽ lưu vào nơi này. Tập đã tải vẫn ở chỗ cũ.");
    // One option per location in the same order, so the answered index can be used on this very
    // list.
    for (const StorageLocation& location : locations) {
        const bool chosen = current && current->id == location.id;
        QString label = (chosen ? tvCheckMark : QString()) +
                        tvLocationName(location, removableIndexOf(locations, location));
        // Unknown free space leaves the suffix out, so it is not mistaken for a full disk.
        if (location.freeBytes)
            label += QStringLiteral(" · còn ") + formatSize(*location.freeBytes);
        model.options.append(TvPickerOption{QStringLiteral("tv-location-") + location.id, label, chosen});
    }
    return model;
}

QVariantList TvPickerDialogState::options() const {
    QVariantList options;
    for (const TvPickerOption& option : m_model.options) {
        options.append(QVariantMap{{QStringLiteral("key"), option.key},
                                   {QStringLiteral("label"), option.label},
                                   {QStringLiteral("first"), option.first}});
    }
    return options;
}

void TvPickerDialogState::warningAction() {
    // The callback is empty when tvNightPicker added no warning, and calling an empty
    // std::function would throw.
    if (m_model.onWarningOption)
        m_model.onWarningOption();
}

}  // namespace kx

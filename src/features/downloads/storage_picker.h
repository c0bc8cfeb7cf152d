// The bottom sheet that asks where downloads are kept: one option per storage place with
// its free space and how many 4K episodes fit, and a button that answers the selected one.
// Nothing is saved here; the caller saves the answer.
#pragma once

#include "features/downloads/storage_locations.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace kx {

// What one 4K episode is counted as, and the free space always kept.
inline constexpr qint64 storagePickerEpisodeBytes = 3LL * 1024 * 1024 * 1024;
inline constexpr qint64 storagePickerReserveBytes = 1LL * 1024 * 1024 * 1024;

// "Còn <free> · đủ khoảng <n> tập", n episodes of 3 GB above a 1 GB reserve (at least 0);
// "Không đọc được chỗ trống" when the free space is unknown.
QString storagePickerSub(const StorageLocation& place);

class StoragePickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by showStoragePicker")
    // One map per place, in order: id, name, sub, selected, accessible.
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY changed)
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)

public:
    StoragePickerState(QList<StorageLocation> locations, const StorageLocation& current, QString confirmLabel,
                       QObject* parent = nullptr);

    QVariantList options() const;
    QString selectedId() const { return m_id; }
    QString confirmLabel() const { return m_confirmLabel; }

    // Selects the place with this id; unknown ids are ignored.
    Q_INVOKABLE void select(const QString& id);
    // The place whose id is selected.
    std::optional<StorageLocation> selected() const;

signals:
    void changed();

private:
    QList<StorageLocation> m_locations;
    QString m_id;
    QString m_confirmLabel;
};

inline const QString storagePickerDefaultConfirm = QStringLiteral("Lưu ở đây và tải");

// Opens the picker as a modal bottom sheet over the window of `context`; answers the chosen
// place, or none when it is dismissed (or cannot be shown).
QCoro::Task<std::optional<StorageLocation>> showStoragePicker(QQuickItem* context, StorageLocation current,
                                                              QList<StorageLocation> locations,
                                                              QString confirmLabel = storagePickerDefaultConfirm);

}  // namespace kx

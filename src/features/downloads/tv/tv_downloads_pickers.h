// The two pickers of the TV downloads side pane: where new downloads go and the night
// window. Each is a modal list of options; the answer is the chosen option's index.
#pragma once

#include "core/offline/download_window.h"
#include "features/downloads/storage_locations.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace kx {

struct TvPickerOption {
    QString key;
    QString label;
    bool first = false;  // takes the first focus
};

struct TvPickerModel {
    QString title;
    QString noteKey;
    QString note;
    // The amber note and its option; both absent when empty.
    QString warning;
    QString warningOptionKey;
    QString warningOptionLabel;
    std::function<void()> onWarningOption;
    QList<TvPickerOption> options;
};

// The five night windows offered, in minutes of the day.
QList<DownloadWindow> tvNightPresets();
// "Tắt (tải bất cứ lúc nào)" first, then the presets; "✓ " marks the current choice.
TvPickerModel tvNightPicker(const std::optional<DownloadWindow>& current, bool exactAllowed,
                            std::function<void()> openExactSettings);
// The night window of an option of tvNightPicker: none for the off option.
std::optional<DownloadWindow> tvNightOfOption(int index);
// One option per place: "✓ " for the current one, its name and number, its free space.
TvPickerModel tvPlacePicker(const QList<StorageLocation>& locations, const std::optional<StorageLocation>& current);

class TvPickerDialogState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TvPickerDialogState)
    QML_UNCREATABLE("made by the TV downloads screen")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString noteKey READ noteKey CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)
    Q_PROPERTY(QString warning READ warning CONSTANT)
    Q_PROPERTY(QString warningOptionKey READ warningOptionKey CONSTANT)
    Q_PROPERTY(QString warningOptionLabel READ warningOptionLabel CONSTANT)
    // {key, label, first} per option; the dialog answers with the option's index.
    Q_PROPERTY(QVariantList options READ options CONSTANT)

public:
    explicit TvPickerDialogState(TvPickerModel model, QObject* parent = nullptr)
        : QObject(parent), m_model(std::move(model)) {}

    QString title() const { return m_model.title; }
    QString noteKey() const { return m_model.noteKey; }
    QString note() const { return m_model.note; }
    QString warning() const { return m_model.warning; }
    QString warningOptionKey() const { return m_model.warningOptionKey; }
    QString warningOptionLabel() const { return m_model.warningOptionLabel; }
    QVariantList options() const;
    // The warning's option: acts and leaves the dialog open.
    Q_INVOKABLE void warningAction();

private:
    TvPickerModel m_model;
};

}  // namespace kx

// The TV dialog that asks where to keep an episode: one card per place with its free
// space and verdict, and one button per usable place, roomiest after the download first.
#pragma once

#include "features/downloads/tv_download_plan.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

struct TvConfirmDownloadModel {
    QString episodeLabel;
    QString subtitle;
    qint64 sizeBytes = 0;  // 0 or less when unknown
    QList<TvLocationPlan> plans;
    std::optional<TvLocationPlan> preferred;  // the plan whose button takes the first focus

    // "Tải " + label + " về TV".
    QString title() const;
    // The size, or "Chưa rõ cỡ".
    QString sizeText() const;
    // The indexes of the usable plans by room left after the download, most first
    // (unknown counts as -1; ties keep the places' order).
    QList<int> buttonOrder() const;
};

// What the dialog shows, and which card is outlined (the one of the focused button).
class TvConfirmDownloadDialogState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TvConfirmDownloadDialogState)
    QML_UNCREATABLE("made by the TV download flow")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString sizeText READ sizeText CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    // {id, key, name, freeText, message, toneColor} per place.
    Q_PROPERTY(QVariantList cards READ cards CONSTANT)
    // {id, key, label, first, plan} per button before "Hủy"; `plan` is the answer.
    Q_PROPERTY(QVariantList buttons READ buttons CONSTANT)
    // "Hủy" takes the first focus when no place is usable.
    Q_PROPERTY(bool cancelFirst READ cancelFirst CONSTANT)
    Q_PROPERTY(QString focusedId READ focusedId WRITE setFocusedId NOTIFY focusedIdChanged)

public:
    explicit TvConfirmDownloadDialogState(TvConfirmDownloadModel model, QObject* parent = nullptr);

    const TvConfirmDownloadModel& model() const { return m_model; }
    QString title() const { return m_model.title(); }
    QString sizeText() const { return m_model.sizeText(); }
    QString subtitle() const { return m_model.subtitle; }
    QVariantList cards() const;
    QVariantList buttons() const;
    bool cancelFirst() const;
    QString focusedId() const { return m_focusedId; }
    void setFocusedId(const QString& id);

signals:
    void focusedIdChanged();

private:
    TvConfirmDownloadModel m_model;
    QString m_focusedId;
};

}  // namespace kx

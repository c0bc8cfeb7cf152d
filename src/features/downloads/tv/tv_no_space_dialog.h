// What the TV no-space dialog shows: its title, the explanation and one button per option.
#pragma once

#include "features/downloads/tv/tv_no_space_model.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kx {

inline const QString tvNoSpaceTitle = QStringLiteral("Không đủ chỗ để tải tập này");

class TvNoSpaceDialogState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TvNoSpaceDialogState)
    QML_UNCREATABLE("made by the TV download flows")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    // {key, label} per option; the dialog answers with the option's index.
    Q_PROPERTY(QVariantList options READ options CONSTANT)

public:
    explicit TvNoSpaceDialogState(TvNoSpaceModel model, QObject* parent = nullptr)
        : QObject(parent), m_model(std::move(model)) {}

    const TvNoSpaceModel& model() const { return m_model; }
    QString title() const { return tvNoSpaceTitle; }
    QString message() const { return m_model.messageRichText(); }
    QVariantList options() const;

private:
    TvNoSpaceModel m_model;
};

}  // namespace kx

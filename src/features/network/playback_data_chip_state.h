// The state behind the player's data chip: the label of the data meter of `engine`, read
// through the app's provider container. Without a container or an engine it stays empty.
#pragma once

#include "platform/provider/provider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class PlaybackDataMeter;
class PlayerEngine;

class PlaybackDataChipState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY labelChanged)

public:
    explicit PlaybackDataChipState(QObject* parent = nullptr);
    // Tests hand in their own container.
    PlaybackDataChipState(ProviderContainer* container, QObject* parent = nullptr);
    ~PlaybackDataChipState() override;

    QObject* engine() const;
    void setEngine(QObject* engine);
    QString label() const { return m_label; }
    bool shown() const { return !m_label.isEmpty(); }

signals:
    void engineChanged();
    void labelChanged();

private:
    void attach();
    void follow(const std::shared_ptr<PlaybackDataMeter>& meter);
    void setLabel(const QString& label);

    ProviderContainer* m_container;
    QPointer<PlayerEngine> m_engine;
    ProviderSubscription m_meterSubscription;
    std::shared_ptr<PlaybackDataMeter> m_meter;
    QMetaObject::Connection m_labelConnection;
    QString m_label;
};

}  // namespace kx

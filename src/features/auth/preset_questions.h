// The preset security questions a form offers: the service's suggestions once they are
// loaded, the built-in seven while they load or when loading failed.
#pragma once

#include "platform/provider/provider.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace kx {

QStringList presetQuestions(const AsyncValue<QStringList>& suggested);

// The presets for QML, following the suggestions as they load.
class PresetQuestions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList questions READ questions NOTIFY questionsChanged)

public:
    explicit PresetQuestions(QObject* parent = nullptr);
    // Tests hand in their own container.
    PresetQuestions(ProviderContainer& container, QObject* parent = nullptr);

    QStringList questions() const { return m_questions; }

signals:
    void questionsChanged();

private:
    void attach(ProviderContainer* container);
    void setQuestions(const QStringList& questions);

    QStringList m_questions;
    ProviderSubscription m_subscription;
};

}  // namespace kx

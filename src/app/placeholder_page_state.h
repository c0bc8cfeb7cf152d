// State of the placeholder page shown until the root view exists: the pattern every
// screen state follows (a QObject that listens to providers and exposes properties).
#pragma once

#include "platform/provider/provider.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

// The App's version text, as the build gives it.
extern const Provider<QString> appVersionProvider;

class PlaceholderPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)

public:
    explicit PlaceholderPageState(QObject* parent = nullptr);
    // Tests hand in their own container.
    PlaceholderPageState(ProviderContainer& container, QObject* parent = nullptr);

    QString title() const { return QStringLiteral("KORVANTA"); }
    QString subtitle() const { return m_subtitle; }

signals:
    void subtitleChanged();

private:
    void attach(ProviderContainer* container);
    void setVersion(const QString& version);

    QString m_subtitle;
    ProviderSubscription m_versionSubscription;
};

}  // namespace kx

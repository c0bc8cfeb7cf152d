// What the TV sign-in page shows, from the configuration: a spinner while it loads for the
// first time, a notice while TV sign-in is switched off, else the sign-in flow (also when
// there is no configuration at all).
#pragma once

#include "platform/provider/provider.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kx {

class TvLoginViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "disabled" or "flow".
    Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)

public:
    explicit TvLoginViewState(QObject* parent = nullptr);
    // Tests hand in their own container.
    explicit TvLoginViewState(ProviderContainer& container, QObject* parent = nullptr);

    QString mode() const { return m_mode; }

signals:
    void modeChanged();

private:
    void attach(ProviderContainer* container);
    void setMode(const QString& mode);

    QString m_mode = QStringLiteral("flow");
    ProviderSubscription m_config;
};

}  // namespace kx

// What the start-up gate covers the app with: the optional prompt until it is put off for
// the run, or the mandatory cover, from the start-up check. A check still running or
// failed covers nothing.
#pragma once

#include "core/update/update_checker.h"
#include "platform/provider/provider.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace kx {

enum class UpdateGateMode { none, optional, mandatory };

// The overlay for a settled start-up check (none while it loads or failed).
UpdateGateMode updateGateModeFor(const std::optional<UpdateStatus>& status, bool dismissed);

// The optional prompt was put off ("Để sau" or "Bỏ qua bản này"): for this run only,
// shared by the gates of every layout.
class UpdatePromptDismissed : public Notifier<bool> {
public:
    bool build(Ref&) override { return false; }
    void dismiss() { setState(true); }
};
extern const NotifierProvider<UpdatePromptDismissed> updatePromptDismissedProvider;

class UpdateGateState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Mode mode READ mode NOTIFY changed)
    Q_PROPERTY(QVariant release READ release NOTIFY changed)

public:
    enum Mode { None, Optional, Mandatory };
    Q_ENUM(Mode)

    explicit UpdateGateState(QObject* parent = nullptr);
    // Tests hand in their own container.
    UpdateGateState(ProviderContainer* container, QObject* parent = nullptr);

    Mode mode() const;
    QVariant release() const;

    // "Để sau": the prompt goes for this run.
    Q_INVOKABLE void later();
    // "Bỏ qua bản này": the prompt goes, and the build is recorded as skipped; a failed
    // write is let go.
    Q_INVOKABLE void skip();

    // Back or Escape over an overlay: "Để sau" on the prompt, nothing on the cover;
    // answers whether the key was taken.
    Q_INVOKABLE bool handleKey(int key);

signals:
    void changed();

private:

    ProviderContainer* m_container;
    ProviderSubscription m_check;
    ProviderSubscription m_dismissed;
    std::optional<UpdateStatus> m_status;
    bool m_isDismissed = false;
};

}  // namespace kx

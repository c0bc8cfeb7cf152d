// The TV donation view: the amount chosen from chips the fund accepts, its stones
// preview, the waiting panel's lines and which control takes the first focus, over the
// flow shared with the phone and desktop page.
#pragma once

#include "features/donate/donate_flow_state.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

class TvDonateViewState : public DonateFlowState {
    Q_OBJECT
    QML_ELEMENT
    // How often the order's status is asked for, in milliseconds (the route gives 3000).
    Q_PROPERTY(int pollIntervalMs READ pollIntervalMs WRITE setPollIntervalMs NOTIFY pollIntervalChanged)
    // Maps of "value", "label", "selected" and "key" (the chip's identifier).
    Q_PROPERTY(QVariantList amountOptions READ amountOptions NOTIFY amountChanged)
    Q_PROPERTY(qint64 chosenAmount READ chosenAmount NOTIFY amountChanged)
    Q_PROPERTY(QString preview READ preview NOTIFY amountChanged)
    Q_PROPERTY(QString waitingTitle READ waitingTitle NOTIFY orderChanged)
    Q_PROPERTY(QString qrLabel READ qrLabel NOTIFY orderChanged)
    // "Quỹ <name>" under the QR code; empty without a goal.
    Q_PROPERTY(QString goalLine READ goalLine NOTIFY choiceChanged)
    Q_PROPERTY(QString createLabel READ createLabel NOTIFY orderChanged)
    // The identifier of the control that takes the first focus in the current panel.
    Q_PROPERTY(QString firstFocus READ firstFocus NOTIFY panelChanged)

public:
    explicit TvDonateViewState(QObject* parent = nullptr);

    int pollIntervalMs() const { return int(pollInterval().count()); }
    void setPollIntervalMs(int ms);
    QVariantList amountOptions() const;
    qint64 chosenAmount() const;
    QString preview() const;
    QString waitingTitle() const;
    QString qrLabel() const;
    QString goalLine() const;
    QString createLabel() const;
    QString firstFocus() const;

    Q_INVOKABLE void selectAmount(qint64 value);
    // Creates the order for the chosen amount; nothing while one is being created.
    Q_INVOKABLE void create();

signals:
    void pollIntervalChanged();
    void amountChanged();
    void panelChanged();

protected:
    bool totalWithUsd() const override { return false; }
    QString goalMissingMessage() const override;

private:
    std::optional<qint64> m_selectedAmount;
};

}  // namespace kx

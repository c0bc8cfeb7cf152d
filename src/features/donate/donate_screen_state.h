// The phone and desktop donation page ("/donate"): the typed amount with its hint, the
// preset chips, the create button's label and the QR panel's lines, over the flow both
// layouts share with TV.
#pragma once

#include "features/donate/donate_flow_state.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kx {

class DonateScreenState : public DonateFlowState {
    Q_OBJECT
    QML_ELEMENT
    // Digits only: anything else typed or pasted is dropped.
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY amountChanged)
    Q_PROPERTY(QString amountHint READ amountHint NOTIFY amountChanged)
    // Maps of "value" (the digits written into the field), "label" and "selected" (the
    // amount in the field is that preset's).
    Q_PROPERTY(QVariantList presets READ presets NOTIFY amountChanged)
    Q_PROPERTY(QString createLabel READ createLabel NOTIFY choiceChanged)
    Q_PROPERTY(QString qrTitle READ qrTitle NOTIFY orderChanged)

public:
    explicit DonateScreenState(QObject* parent = nullptr);

    QString amountText() const { return m_amountText; }
    // An edit: keeps the digits and clears the error.
    void setAmountText(const QString& text);
    QString amountHint() const;
    QVariantList presets() const;
    QString createLabel() const;
    QString qrTitle() const;

    // Writes a preset's digits into the field.
    Q_INVOKABLE void choosePreset(const QString& digits);
    // Checks the goal and the amount, then creates the order.
    Q_INVOKABLE void create();

protected:
    QString goalMissingMessage() const override;

signals:
    void amountChanged();

private:
    QString m_amountText;
};

}  // namespace kx

/*
 * Keeps the typed donation amount as digits and derives the hint, preset chips and labels from it
 * and from the base flow's fund, goal and order whenever they are read. Typing and choosing a chip
 * both go through setAmountText, so both clear an old error. create() then checks the goal and the
 * amount before it hands the number to startCreate.
 */
#include "features/donate/donate_screen_state.h"

#include "data/format.h"
#include "services/donate/donate_rules.h"

#include <QVariantMap>

namespace kx {

DonateScreenState::DonateScreenState(QObject* parent) : DonateFlowState(parent) {
    // The hint is worked out from the fund as well as the text, so a new fund has to refresh the
    // amount properties too.
    connect(this, &DonateFlowState::fundChanged, this, &DonateScreenState::amountChanged);
    // qrTitle names the selected goal but notifies through orderChanged, so a change of goal is
    // passed on as that signal.
    connect(this, &DonateFlowState::choiceChanged, this, &DonateScreenState::orderChanged);
}

void DonateScreenState::setAmountText(const QString& text) {
    const QString digits = donateDigitsOf(text);
    // Cleared ahead of the comparison, so an edit that leaves the same digits still removes the
    // error.
    setError(QString());
    if (digits == m_amountText) {
        // The field may still show the dropped characters: tell it again.
        if (digits != text)
            emit amountChanged();
        return;
    }
    m_amountText = digits;
    emit amountChanged();
}

QString DonateScreenState::amountHint() const {
    const DonateProgress* fund = progress();
    return fund ? donateAmountHint(*fund, donateAmountOf(m_amountText)) : QString();
}

QVariantList DonateScreenState::presets() const {
    QVariantList list;
    const qint64 amount = donateAmountOf(m_amountText);
    for (qint64 value : donatePresets()) {
        list.append(QVariantMap{{QStringLiteral("value"), QString::number(value)},
                                {QStringLiteral("label"), formatThousands(value) + QStringLiteral(" đ")},
                                {QStringLiteral("selected"), value == amount}});
    }
    return list;
}

QString DonateScreenState::createLabel() const {
    const QString goal = selectedGoalName();
    return goal.isEmpty() ? QStringLiteral("Tạo mã QR PayOS") : QStringLiteral("Tạo mã QR PayOS cho ") + goal;
}

QString DonateScreenState::qrTitle() const {
    if (!hasOrder())
        return {};
    const QString goal = selectedGoalName();
    return QStringLiteral("Quét mã để đóng góp ") + orderAmount() +
           (goal.isEmpty() ? QString() : QStringLiteral(" cho quỹ ") + goal);
}

void DonateScreenState::choosePreset(const QString& digits) {
    setAmountText(digits);
}

void DonateScreenState::create() {
    const DonateProgress* fund = progress();
    if (!fund || creating())
        return;
    const qint64 amount = donateAmountOf(m_amountText);
    // A fund without goals skips this check. When goal and amount are both wrong, the goal message
    // is the one shown.
    if (!fund->goals.isEmpty() && !selectedGoalKey()) {
        setError(goalMissingMessage());
        return;
    }
    if (!donateAmountAllowed(*fund, amount)) {
        setError(donateRangeMessage(*fund));
        return;
    }
    startCreate(amount);
}

QString DonateScreenState::goalMissingMessage() const {
    return QStringLiteral("Chọn quỹ muốn đóng góp: Google Play hoặc App Store.");
}

}  // namespace kx

// The donation pages' rules shared by phone, desktop and TV: error texts, the fund's
// progress lines, goal choice, amount reading and checks, and the TV amount options.
#pragma once

#include "data/models/donate.h"

#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace kx {

// The text of any failure of the donation pages (loading the fund, creating an order,
// loading the donors).
QString donateErrorMessage(const std::exception_ptr& error);
// Whether a create failure means the fund or its goal closed meanwhile.
bool donateClosesFund(const std::exception_ptr& error);

// "42.6" for 42.57, "40" for 40.0: one decimal only when there is a fraction.
QString donatePercentText(double percent);
// "1.250.000 đ / 5.000.000 đ (25%)": the line of a fund without goals.
QString donateAmountText(const DonateProgress& progress);
// percent / 100 within 0..1; not a number is 0.
double donateFraction(double percent);
inline double donateFraction(const DonateProgress& progress) { return donateFraction(progress.percent); }
// A goal's name, with " · Đủ" once done.
QString donateGoalTitle(const DonateGoal& goal);
// "21.500.000 đ / 30.000.000 đ".
QString donateGoalAmounts(const DonateGoal& goal);
// "Tổng … / … (2000 USD) · 8 lượt đóng góp"; without the USD figure on TV.
QString donateTotalLine(const DonateProgress& progress, bool withUsd);
// The chip label of a goal: its name, with " (đã đủ)" when it takes no more.
QString donateGoalChipLabel(const DonateGoal& goal);

// The selected goal key after the fund changed: a key no open goal has is dropped, and
// with nothing selected a single open goal is taken.
std::optional<QString> donateGoalSelection(const DonateProgress& progress, const std::optional<QString>& selected);
// The first goal with that key, or none.
std::optional<DonateGoal> donateGoalByKey(const DonateProgress& progress, const std::optional<QString>& key);

// The service's step, or 1 when it sends none above 0: amounts are divided by it.
qint64 donateStep(const DonateProgress& progress);
// The ASCII digits of a text, in order.
QString donateDigitsOf(const QString& text);
// Only the ASCII digits count; empty or too long reads 0.
qint64 donateAmountOf(const QString& text);
// The stones an amount brings: whole steps times the stones per 1.000 đ.
qint64 donateStonesFor(const DonateProgress& progress, qint64 amount);
// Whether the amount is within the fund's limits and a multiple of its step.
bool donateAmountAllowed(const DonateProgress& progress, qint64 amount);
// "Nhập số tiền từ 10.000 đ đến 50.000.000 đ, là bội của 1.000 đ."
QString donateRangeMessage(const DonateProgress& progress);
// The amount field's hint: the minimum while the amount is below 1, else the stones.
QString donateAmountHint(const DonateProgress& progress, qint64 amount);
// The message of an order the service ended (cancelled or expired).
QString donateEndedMessage();
// The thanks text for the stones a paid order credited.
QString donateThanksText(qint64 stones);

// The five presets both pages offer.
QList<qint64> donatePresets();
// The presets the fund accepts, in order; `minAmount` alone when none is left.
QList<qint64> tvDonateAmountOptions(const DonateProgress& progress);
// The selected amount when it is an option, else 50.000 when it is one, else the first.
qint64 tvDonateChosenAmount(const QList<qint64>& options, std::optional<qint64> selected);

}  // namespace kx

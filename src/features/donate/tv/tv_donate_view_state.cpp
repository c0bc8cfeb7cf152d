/*
 * Offers the donation amounts the loaded fund accepts and derives the preview, panel texts and
 * focus target from the base flow's state on each read. selectAmount only stores a wish;
 * chosenAmount settles it against the fund's current options, and the chips, the preview and
 * create() use that settled value. Without a fund there are no chips, the amount is 0 and create()
 * does nothing.
 */
#include "features/donate/tv/tv_donate_view_state.h"

#include "data/format.h"
#include "services/donate/donate_rules.h"

#include <QVariantMap>

namespace kx {

TvDonateViewState::TvDonateViewState(QObject* parent) : DonateFlowState(parent) {
    connect(this, &DonateFlowState::fundChanged, this, &TvDonateViewState::amountChanged);
    // firstFocus depends on the fund, the order and the thanks state, so a change in one of them
    // has to announce the panel again.
    for (auto change : {&DonateFlowState::fundChanged, &DonateFlowState::orderChanged, &DonateFlowState::thanksChanged})
        connect(this, change, this, &TvDonateViewState::panelChanged);
}

void TvDonateViewState::setPollIntervalMs(int ms) {
    // Zero and negative intervals are ignored, and setting the current value emits nothing, which
    // keeps a two-way binding from looping.
    if (ms <= 0 || ms == pollIntervalMs())
        return;
    setPollInterval(std::chrono::milliseconds(ms));
    emit pollIntervalChanged();
}

QVariantList TvDonateViewState::amountOptions() const {
    QVariantList list;
    const DonateProgress* fund = progress();
    if (!fund)
        return list;
    const qint64 chosen = chosenAmount();
    for (qint64 value : tvDonateAmountOptions(*fund)) {
        list.append(QVariantMap{{QStringLiteral("value"), value},
                                {QStringLiteral("label"), formatThousands(value) + QStringLiteral(" đ")},
                                {QStringLiteral("selected"), value == chosen},
                                {QStringLiteral("key"), QStringLiteral("tv-donate-amount-") + QString::number(value)}});
    }
    return list;
}

qint64 TvDonateViewState::chosenAmount() const {
    const DonateProgress* fund = progress();
    // Computed on each call instead of stored, so a fund that arrives with other options takes
    // effect without m_selectedAmount being touched.
    return fund ? tvDonateChosenAmount(tvDonateAmountOptions(*fund), m_selectedAmount) : 0;
}

QString TvDonateViewState::preview() const {
    const DonateProgress* fund = progress();
    if (!fund)
        return {};
    return QStringLiteral("Nhận ") + formatThousands(donateStonesFor(*fund, chosenAmount())) +
           QStringLiteral(" linh thạch (1.000đ = 2 linh thạch).");
}

QString TvDonateViewState::waitingTitle() const {
    return hasOrder() ? QStringLiteral("Đóng góp ") + orderAmount() : QString();
}

QString TvDonateViewState::qrLabel() const {
    return hasOrder() ? QStringLiteral("Mã QR đóng góp ") + orderAmount() : QString();
}

QString TvDonateViewState::goalLine() const {
    const QString goal = selectedGoalName();
    return goal.isEmpty() ? QString() : QStringLiteral("Quỹ ") + goal;
}

QString TvDonateViewState::createLabel() const {
    return creating() ? QStringLiteral("Đang tạo mã…") : QStringLiteral("Tạo mã QR PayOS");
}

QString TvDonateViewState::firstFocus() const {
    const QString view = fundView();
    // The order decides: an error offers retry even if an order exists, and the loading, thanks
    // and closed-fund cases come before the order, which would otherwise put the focus on a
    // control for changing or creating one.
    if (view == QLatin1String("error"))
        return QStringLiteral("tv-donate-retry");
    if (view == QLatin1String("loading") || thanksShown() || !fundOpen())
        return QStringLiteral("tv-donate-back");
    return hasOrder() ? QStringLiteral("tv-donate-change") : QStringLiteral("tv-donate-create");
}

void TvDonateViewState::selectAmount(qint64 value) {
    const DonateProgress* fund = progress();
    // A value outside the fund's current options is dropped, and the earlier choice and error stay
    // as they were.
    if (!fund || !tvDonateAmountOptions(*fund).contains(value))
        return;
    m_selectedAmount = value;
    setError(QString());
    emit amountChanged();
}

void TvDonateViewState::create() {
    if (creating() || !progress())
        return;
    startCreate(chosenAmount());
}

QString TvDonateViewState::goalMissingMessage() const {
    return QStringLiteral("Chọn quỹ muốn đóng góp trước.");
}

}  // namespace kx

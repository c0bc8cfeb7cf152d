// The buy-VIP page ("/mua-vip") on phone and desktop: the plans with the one selected,
// the current-VIP box, the perks, and the purchase: on phone through the payment page,
// on desktop in the side panel, which follows the order created there.
#pragma once

#include "features/vip/purchase/purchase_controls.h"
#include "features/vip/purchase/purchase_logic.h"
#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace kx {

class ProviderContainer;
class Router;

// One plan tile.
struct BuyVipPlanRow {
    Q_GADGET
    QML_VALUE_TYPE(buyVipPlanRow)
    Q_PROPERTY(int months MEMBER months)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString priceText MEMBER priceText)
    Q_PROPERTY(QString perMonthText MEMBER perMonthText)
    Q_PROPERTY(QString sublabel MEMBER sublabel)
    Q_PROPERTY(QString hint MEMBER hint)
    Q_PROPERTY(QString newExpiryText MEMBER newExpiryText)
    Q_PROPERTY(bool selected MEMBER selected)
    Q_PROPERTY(QString spokenLabel MEMBER spokenLabel)

public:
    int months = 0;
    QString title;
    QString priceText;
    QString perMonthText;
    QString sublabel;
    QString hint;
    QString newExpiryText;
    bool selected = false;
    QString spokenLabel;
};

// The index of the selected view: the picked months when a view has them, else the
// service's initial plan; the first view when none matches. None without views.
std::optional<qsizetype> selectedPlanIndex(const QList<VipPlan>& plans, const QList<VipPlanView>& views,
                                           std::optional<qint64> picked);

class BuyVipState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool desktop READ desktop WRITE setDesktop NOTIFY changed)
    Q_PROPERTY(bool fromMovie READ fromMovie WRITE setFromMovie NOTIFY changed)
    // "loading", "error", "empty" or "data".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool errorIsNetwork READ errorIsNetwork NOTIFY changed)
    Q_PROPERTY(bool reloading READ reloading NOTIFY changed)
    Q_PROPERTY(QString statusHeadline READ statusHeadline NOTIFY changed)
    Q_PROPERTY(QString statusDetail READ statusDetail NOTIFY changed)
    Q_PROPERTY(bool statusHighlight READ statusHighlight NOTIFY changed)
    // BuyVipPlanRow values.
    Q_PROPERTY(QVariantList plans READ plans NOTIFY changed)
    Q_PROPERTY(int selectedMonths READ selectedMonths NOTIFY changed)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY changed)
    Q_PROPERTY(QString selectedPrice READ selectedPrice NOTIFY changed)
    Q_PROPERTY(QStringList perks READ perks NOTIFY changed)
    Q_PROPERTY(QString payLabel READ payLabel NOTIFY changed)
    Q_PROPERTY(bool blocked READ blocked NOTIFY changed)
    Q_PROPERTY(QString blockedNote READ blockedNote CONSTANT)
    Q_PROPERTY(QString introText READ introText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The side panel shows the order created on this page (else the introduction).
    Q_PROPERTY(bool inlineShown READ inlineShown NOTIFY changed)
    Q_PROPERTY(QString inlineCode READ inlineCode NOTIFY changed)
    Q_PROPERTY(bool inlinePaid READ inlinePaid NOTIFY changed)
    Q_PROPERTY(bool inlineShowQr READ inlineShowQr NOTIFY changed)
    Q_PROPERTY(QString inlinePayload READ inlinePayload NOTIFY changed)
    Q_PROPERTY(QString inlineStatus READ inlineStatus NOTIFY changed)
    Q_PROPERTY(QString inlinePrice READ inlinePrice NOTIFY changed)
    Q_PROPERTY(QString inlinePlaceholder READ inlinePlaceholder NOTIFY changed)
    Q_PROPERTY(QString inlinePurposeLine READ inlinePurposeLine NOTIFY changed)
    Q_PROPERTY(bool inlineCheckoutShown READ inlineCheckoutShown NOTIFY changed)
    Q_PROPERTY(QString paidThanks READ paidThanks NOTIFY changed)
    Q_PROPERTY(QVariantList paidRows READ paidRows NOTIFY changed)
    Q_PROPERTY(QString doneLabel READ doneLabel NOTIFY changed)
    Q_PROPERTY(bool shopShown READ shopShown NOTIFY changed)

public:
    explicit BuyVipState(QObject* parent = nullptr);
    ~BuyVipState() override;

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    Q_INVOKABLE void retry();
    Q_INVOKABLE void pick(int months);
    // "Thanh toán … bằng QR" on phone; "Tạo mã QR" and "Tạo lại mã" on desktop.
    Q_INVOKABLE void buyPhone();
    Q_INVOKABLE void buyInline();
    Q_INVOKABLE void back();
    Q_INVOKABLE void leaveAfterPaid();
    Q_INVOKABLE void openCheckout();
    Q_INVOKABLE void openShop();
    // The panel beside the plans from 808 wide, else below them.
    Q_INVOKABLE bool sideBySide(qreal contentWidth) const;
    Q_INVOKABLE qreal panelWidth(qreal contentWidth) const;

    bool desktop() const;
    void setDesktop(bool desktop);
    bool fromMovie() const;
    void setFromMovie(bool fromMovie);
    QString bodyView() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorIsNetwork() const;
    bool reloading() const;
    QString statusHeadline() const;
    QString statusDetail() const;
    bool statusHighlight() const;
    QVariantList plans() const;
    int selectedMonths() const;
    QString selectedTitle() const;
    QString selectedPrice() const;
    QStringList perks() const;
    QString payLabel() const;
    bool blocked() const;
    QString blockedNote() const { return purchaseBlockedNote(); }
    QString introText() const;
    bool busy() const;
    bool inlineShown() const;
    QString inlineCode() const;
    bool inlinePaid() const;
    bool inlineShowQr() const;
    QString inlinePayload() const;
    QString inlineStatus() const;
    QString inlinePrice() const;
    QString inlinePlaceholder() const;
    QString inlinePurposeLine() const;
    bool inlineCheckoutShown() const;
    QString paidThanks() const;
    QVariantList paidRows() const;
    QString doneLabel() const;
    bool shopShown() const;

signals:
    void changed();

private:
    struct Held;
    std::optional<VipPlanView> selectedView() const;
    InlinePaymentView inlineView() const;
    void followInline(const QString& code);
    QCoro::Task<std::optional<PaymentCreateResult>> create(VipPlanView view);
    QCoro::Task<> buyPhoneFlow(VipPlanView view);
    QCoro::Task<> buyInlineFlow(VipPlanView view);

    std::unique_ptr<Held> m_held;
};

}  // namespace kx

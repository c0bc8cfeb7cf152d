// The small pieces the buy and payment pages share: whether a countdown still runs, the
// thanks line and the summary rows of a paid order, the stroke icons, the stones price
// of a plan, the two toasts and the page texts that depend on an order's state.
#pragma once

#include "data/models/payment.h"
#include "features/vip/purchase/payment_controller.h"
#include "features/vip/purchase/purchase_logic.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class QQuickItem;

namespace kx {

// One label and value line of an info grid.
struct VipInfoRowView {
    Q_GADGET
    QML_VALUE_TYPE(vipInfoRowView)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    // "light", "gold" or "coral".
    Q_PROPERTY(QString tone MEMBER tone)
    Q_PROPERTY(int weight MEMBER weight)
    // "order" or "purpose": clicking the value copies it; empty: not clickable.
    Q_PROPERTY(QString copy MEMBER copy)
    Q_PROPERTY(QString key MEMBER key)

public:
    QString label;
    QString value;
    QString tone = QStringLiteral("light");
    int weight = 600;
    QString copy;
    QString key;

    friend bool operator==(const VipInfoRowView&, const VipInfoRowView&) = default;
};

// True while no time is known or some is left.
bool countdownAlive(std::optional<std::chrono::milliseconds> remaining);

QString paidThanksText(qint64 months);

// The success view's button: back to the title the purchase began on, or done.
QString paidDoneLabel(bool fromMovie);
// The QR payload of an order created in this run; empty otherwise.
QString orderQrPayload(const PaymentViewState& state);

// "VIP đến", "Đã trả", "Linh thạch nhận" (each when known) and "Mã đơn".
QList<VipInfoRowView> paidInfoRows(const PaymentViewState& state);

// The stones price of a plan: its own when at least 1, else one stone per 250 đồng.
qint64 vipLinhthachPrice(const VipPlan& plan);

// Hides the toast on screen and shows `text`, `clearance` above its usual place (the room
// the page's own buttons at the bottom need).
void showVipToast(QQuickItem* context, const QString& text, qreal clearance = 0);
// Copies `text` to the clipboard, then toasts while the screen is still shown.
void copyWithToast(QQuickItem* context, const QString& text, const QString& toast, qreal clearance = 0);

// The line under "Mua VIP" that says when purchase in the app opens.
QString purchaseBlockedNote();

// What the payment page's order body shows for a state and the time left.
struct PaymentBodyView {
    bool loading = false;
    bool showQr = false;
    QString planTitle;   // "Gói VIP", "VIP 6 tháng"
    QString amountText;  // empty when unknown
    // With showQr false (and not loading): the placeholder's text, and whether it is the
    // alert form (expired or cancelled) rather than "no longer on this device".
    QString placeholderText;
    bool placeholderAlert = false;
    QList<VipInfoRowView> rows;
    QString waitingLine;  // empty unless waiting
    QString purpose;      // of the payload; empty when none
    bool canOpenCheckout = false;
};

PaymentBodyView paymentBodyView(const PaymentViewState& state, std::optional<std::chrono::milliseconds> remaining);

// The TV payment page's status line: loading, an ended or run-out order, a QR no longer
// on this device, trouble polling, else the countdown ("--:--" without an expiry).
QString tvPaymentStatusText(const PaymentViewState& state, std::optional<std::chrono::milliseconds> remaining);

// The side panel's order on the desktop buy page.
struct InlinePaymentView {
    bool showQr = false;
    QString statusLine;
    QString priceText;
    QString placeholderText;  // without the QR
    QString purposeLine;      // "Nội dung: … · Mã đơn …"; empty without a purpose
    bool checkoutShown = false;
};

InlinePaymentView inlinePaymentView(const PaymentViewState& state, std::optional<std::chrono::milliseconds> remaining,
                                    const QString& planPriceText);

// The panel's width beside the plans, or below them (`sideBySide` false).
struct BuyVipArrangement {
    bool sideBySide = false;
    qreal panelWidth = 400;

    friend bool operator==(const BuyVipArrangement&, const BuyVipArrangement&) = default;
};
BuyVipArrangement buyVipArrangement(qreal contentWidth);

// The desktop perks line's stones per month: the one-month plan's, else the selected
// plan's spread over its months.
qint64 monthlyLinhthach(const QList<VipPlanView>& views, const VipPlanView& selected);

// The four stroke icons as SVG texts: `VipIcons.perkCheck` and so on.
class VipIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString perkCheck READ perkCheck CONSTANT)
    Q_PROPERTY(QString deviceOk READ deviceOk CONSTANT)
    Q_PROPERTY(QString deviceBad READ deviceBad CONSTANT)
    Q_PROPERTY(QString badgeCheck READ badgeCheck CONSTANT)

public:
    using QObject::QObject;
    static QString perkCheck();
    static QString deviceOk();
    static QString deviceBad();
    static QString badgeCheck();
};

}  // namespace kx

// The payment page of one order ("/thanh-toan?order=…") on phone and desktop: follows
// the order's controller, counts its QR code down, and runs "Tạo lại mã", "Lưu ảnh QR",
// the gateway page, copying, and leaving (with whether the order was paid).
#pragma once

#include "features/vip/purchase/payment_controller.h"
#include "features/vip/purchase/purchase_controls.h"
#include "ui/screen_view_state.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class ProviderContainer;
class Router;

class PaymentPageState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString orderCode READ orderCode WRITE setOrderCode NOTIFY changed)
    Q_PROPERTY(bool fromMovie READ fromMovie WRITE setFromMovie NOTIFY changed)
    Q_PROPERTY(bool desktop READ desktop WRITE setDesktop NOTIFY changed)
    // The room the view's buttons at the bottom of the window take: the page's toasts
    // float above them rather than over them.
    Q_PROPERTY(qreal toastClearance READ toastClearance WRITE setToastClearance NOTIFY toastClearanceChanged)
    // "loading", "waiting", "paid", "closed" or "error".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool showQr READ showQr NOTIFY changed)
    Q_PROPERTY(QString qrPayload READ qrPayload NOTIFY changed)
    Q_PROPERTY(QString planTitle READ planTitle NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
    Q_PROPERTY(QString placeholderText READ placeholderText NOTIFY changed)
    Q_PROPERTY(bool placeholderAlert READ placeholderAlert NOTIFY changed)
    // VipInfoRowView values.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString waitingLine READ waitingLine NOTIFY changed)
    Q_PROPERTY(QString tvStatusText READ tvStatusText NOTIFY changed)
    Q_PROPERTY(QString purpose READ purpose NOTIFY changed)
    // The build names a payment gateway: without one the checkout button is not offered.
    Q_PROPERTY(bool checkoutOffered READ checkoutOffered NOTIFY changed)
    Q_PROPERTY(bool canOpenCheckout READ canOpenCheckout NOTIFY changed)
    Q_PROPERTY(QString openLabel READ openLabel NOTIFY changed)
    Q_PROPERTY(bool blocked READ blocked NOTIFY changed)
    Q_PROPERTY(QString blockedNote READ blockedNote CONSTANT)
    Q_PROPERTY(bool recreating READ recreating NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool errorIsNetwork READ errorIsNetwork NOTIFY changed)
    Q_PROPERTY(QString errorAction READ errorAction NOTIFY changed)
    Q_PROPERTY(QString paidThanks READ paidThanks NOTIFY changed)
    Q_PROPERTY(QVariantList paidRows READ paidRows NOTIFY changed)
    Q_PROPERTY(QString doneLabel READ doneLabel NOTIFY changed)
    Q_PROPERTY(bool shopShown READ shopShown NOTIFY changed)

public:
    explicit PaymentPageState(QObject* parent = nullptr);
    ~PaymentPageState() override;

    // Starts following the order in the view's container.
    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    // The error view's action: "Chọn gói VIP" or "Thử lại".
    Q_INVOKABLE void runErrorAction();
    Q_INVOKABLE void recreate();
    Q_INVOKABLE void saveQr();
    Q_INVOKABLE void openCheckout();
    // "order" or "purpose".
    Q_INVOKABLE void copy(const QString& what);
    // The header's back (not paid) and the success view's done action (paid).
    Q_INVOKABLE void back(bool paid = false);
    Q_INVOKABLE void openShop();

    QString orderCode() const;
    void setOrderCode(const QString& code);
    bool fromMovie() const;
    void setFromMovie(bool fromMovie);
    bool desktop() const;
    void setDesktop(bool desktop);
    qreal toastClearance() const { return m_toastClearance; }
    void setToastClearance(qreal clearance);
    const PaymentViewState& state() const;
    QString phase() const;
    bool loading() const;
    bool showQr() const;
    QString qrPayload() const;
    QString planTitle() const;
    QString amountText() const;
    QString placeholderText() const;
    bool placeholderAlert() const;
    QVariantList rows() const;
    QString waitingLine() const;
    QString tvStatusText() const;
    QString purpose() const;
    bool checkoutOffered() const;
    bool canOpenCheckout() const;
    QString openLabel() const;
    bool blocked() const;
    QString blockedNote() const { return purchaseBlockedNote(); }
    bool recreating() const;
    bool saving() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorIsNetwork() const;
    QString errorAction() const;
    QString paidThanks() const;
    QVariantList paidRows() const;
    QString doneLabel() const;
    bool shopShown() const;

signals:
    void changed();
    void toastClearanceChanged();

private:
    struct Held;
    PaymentBodyView body() const;
    QCoro::Task<> recreateFlow(qint64 months);
    QCoro::Task<> saveFlow(QString payload);
    QCoro::Task<> checkoutFlow(QString address);

    std::unique_ptr<Held> m_held;
    qreal m_toastClearance = 0;
};

QVariantList vipInfoRowsVariant(const QList<VipInfoRowView>& rows);

}  // namespace kx

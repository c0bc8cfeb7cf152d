// The TV VIP reminder dialog: its title and body, and, where VIP is sold in the app, the
// plans to renew with (sorted by months), each focused plan's order made by a
// TvPaymentController and shown as a QR code, a one-second redraw while an order waits,
// and the close asked for 3 seconds after payment. Without payments there is no
// controller. Ending the dialog stops both timers and disposes the controller.
#pragma once

#include "data/models/payment.h"
#include "data/models/vip.h"
#include "features/vip/tv/tv_payment_controller.h"
#include "platform/provider/async_value.h"

#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQuickItem;

namespace kx {

class ProviderContainer;

class TvVipReminderDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A payment controller exists (VIP is sold in the app).
    Q_PROPERTY(bool payments READ payments NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    // "loading", "error" or "data".
    Q_PROPERTY(QString plansView READ plansView NOTIFY changed)
    // One map per plan by months: months, title, expiry, priceText, spokenLabel. It
    // changes only with the plans themselves, so the rows keep their focus.
    Q_PROPERTY(QVariantList plans READ plans NOTIFY plansChanged)
    Q_PROPERTY(int initialMonths READ initialMonths NOTIFY changed)
    Q_PROPERTY(int currentMonths READ currentMonths NOTIFY changed)
    // "idle", "creating", "waiting", "paid", "closed" or "error".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString qrData READ qrData NOTIFY changed)
    Q_PROPERTY(QString qrLabel READ qrLabel NOTIFY changed)
    Q_PROPERTY(QString areaMessage READ areaMessage NOTIFY changed)
    Q_PROPERTY(QString areaButton READ areaButton NOTIFY changed)
    Q_PROPERTY(QString price READ price NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString laterLabel READ laterLabel NOTIFY changed)

public:
    explicit TvVipReminderDialogState(QObject* parent = nullptr);
    ~TvVipReminderDialogState() override;

    // `stage` as the service names it; an invalid `expiresAt` means none.
    Q_INVOKABLE void open(QQuickItem* view, const QString& stage, int daysLeft, const QDateTime& expiresAt);
    void open(ProviderContainer* container, VipReminderStage stage, qint64 daysLeft, std::optional<QDateTime> expiresAt);
    // Focus on a plan: its order after the debounce; activation: at once.
    Q_INVOKABLE void select(int months);
    Q_INVOKABLE void activate(int months);
    Q_INVOKABLE void retry();
    Q_INVOKABLE void reloadPlans();
    Q_INVOKABLE void end();

    TvPaymentController* controller() const { return m_pay.get(); }

    bool payments() const { return m_pay != nullptr; }
    QString title() const;
    QString body() const;
    QString plansView() const;
    QVariantList plans() const { return m_plans; }
    int initialMonths() const;
    int currentMonths() const;
    QString phase() const;
    QString qrData() const;
    QString qrLabel() const;
    QString areaMessage() const;
    QString areaButton() const;
    QString price() const;
    QString statusText() const;
    QString laterLabel() const;

signals:
    void changed();
    void plansChanged();
    // 3 seconds after the order was paid.
    void closeRequested();

private:
    struct Held;
    void controllerChanged();
    void updatePlans();
    QList<VipPlan> sortedPlans() const;
    std::optional<VipPlan> currentPlan() const;

    std::unique_ptr<Held> m_held;
    std::unique_ptr<TvPaymentController> m_pay;
    QVariantList m_plans;
};

}  // namespace kx

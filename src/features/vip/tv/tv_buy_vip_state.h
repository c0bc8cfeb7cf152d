// The TV buy-VIP page: the payments-off notice with the user's VIP lines, or the plans
// beside the QR code of the focused plan, whose orders a TvPaymentController makes. The
// body starts the controller and its one-second redraw, and ends both when it goes away.
#pragma once

#include "features/vip/purchase/purchase_logic.h"
#include "features/vip/tv/tv_payment_controller.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class ProviderContainer;

class TvBuyVipState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool blocked READ blocked NOTIFY changed)
    Q_PROPERTY(QString vipHeadline READ vipHeadline NOTIFY changed)
    // The plans' heading: a VIP member renews rather than becomes one.
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString vipDetail READ vipDetail NOTIFY changed)
    Q_PROPERTY(bool vipHighlight READ vipHighlight NOTIFY changed)
    // "loading", "error", "empty" or "data".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool errorIsNetwork READ errorIsNetwork NOTIFY changed)
    // One map per plan: months, title, hint, priceText, spokenLabel. It changes only with
    // the plans themselves, so the rows (and the focus on one) outlive every other change.
    Q_PROPERTY(QVariantList plans READ plans NOTIFY plansChanged)
    Q_PROPERTY(int initialMonths READ initialMonths NOTIFY changed)
    // The plan whose order the card shows (the initial one while none is asked for).
    Q_PROPERTY(int shownMonths READ shownMonths NOTIFY changed)
    Q_PROPERTY(QString shownTitle READ shownTitle NOTIFY changed)
    Q_PROPERTY(QString shownPrice READ shownPrice NOTIFY changed)
    // "idle", "creating", "waiting", "paid", "closed" or "error".
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString qrData READ qrData NOTIFY changed)
    Q_PROPERTY(QString areaMessage READ areaMessage NOTIFY changed)
    Q_PROPERTY(QString areaButton READ areaButton NOTIFY changed)

public:
    explicit TvBuyVipState(QObject* parent = nullptr);
    ~TvBuyVipState() override;

    Q_INVOKABLE void open(QQuickItem* view);
    void open(ProviderContainer* container);
    // The body's controller and tick: started when the plans' body is built, ended with it.
    Q_INVOKABLE void startBody();
    Q_INVOKABLE void endBody();
    // Focus on a plan: its order after the debounce; activation: at once.
    Q_INVOKABLE void select(int months);
    Q_INVOKABLE void activate(int months);
    Q_INVOKABLE void retry();
    Q_INVOKABLE void reload();

    TvPaymentController* controller() const { return m_pay.get(); }

    bool blocked() const;
    QString vipHeadline() const;
    QString heading() const;
    QString vipDetail() const;
    bool vipHighlight() const;
    QString bodyView() const;
    QString errorMessage() const;
    bool errorIsNetwork() const;
    QVariantList plans() const { return m_plans; }
    int initialMonths() const;
    int shownMonths() const;
    QString shownTitle() const;
    QString shownPrice() const;
    QString phase() const;
    QString statusText() const;
    QString qrData() const;
    QString areaMessage() const;
    QString areaButton() const;

signals:
    void changed();
    void plansChanged();

private:
    struct Held;
    void updatePlans();
    std::optional<VipPlanView> shownView() const;

    std::unique_ptr<Held> m_held;
    std::unique_ptr<TvPaymentController> m_pay;
    QVariantList m_plans;
};

}  // namespace kx

// The payment history page's state for every layout: the history as
// paymentHistoryProvider gives it, the summary, one card's texts per order, the error
// block, pull to refresh keeping the list, and the ways out.
#pragma once

#include "ui/screen_view_state.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class ProviderContainer;
class Router;

class PaymentHistoryState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "error" or "data".
    Q_PROPERTY(QString historyView READ historyView NOTIFY changed)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool errorNetwork READ errorNetwork NOTIFY changed)
    // Maps of "plan", "amount", "status", "success", "stones", "dateCaption", "date",
    // "until" (empty: no row), "source" (empty: no row), "orderId" and "label".
    Q_PROPERTY(QVariantList orders READ orders NOTIFY changed)
    // The TV rows: maps of "left" and "right" (order indexes, -1 for none).
    Q_PROPERTY(QVariantList tvRows READ tvRows NOTIFY changed)
    Q_PROPERTY(QString vipExpiry READ vipExpiry NOTIFY changed)
    Q_PROPERTY(bool hasTotal READ hasTotal NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    // "Mua VIP" is offered while the configuration's payments switch is on.
    Q_PROPERTY(bool canBuy READ canBuy NOTIFY changed)
    // A pull is waiting for its answer.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

public:
    explicit PaymentHistoryState(QObject* parent = nullptr);
    ~PaymentHistoryState() override;

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    Q_INVOKABLE void retry();
    // Fetches again and keeps the list shown until the answer.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void buy();
    // Pops when there is a page beneath, else the account page.
    Q_INVOKABLE void back();

    QString historyView() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorNetwork() const;
    QVariantList orders() const;
    QVariantList tvRows() const;
    QString vipExpiry() const;
    bool hasTotal() const;
    QString totalText() const;
    bool canBuy() const;
    bool refreshing() const;

signals:
    void changed();

private:
    struct Held;
    std::unique_ptr<Held> m_held;
};

}  // namespace kx

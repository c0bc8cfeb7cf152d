// The "Hoặc mua bằng … linh thạch" button under the QR purchase: the plan of its months
// from the VIP snapshot (no button until it is known), the confirm question and the
// purchase with stones, after which the plans, the VIP state and the balance are read
// again and the page's done action runs.
#pragma once

#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>

namespace kx {

class ProviderContainer;

// The toast of a failed purchase with stones.
QString linhthachBuyErrorMessage(const std::exception_ptr& failure);

class VipLinhthachButtonState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int months READ months WRITE setMonths NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(qint64 price READ price NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(bool buying READ buying NOTIFY changed)

public:
    explicit VipLinhthachButtonState(QObject* parent = nullptr);
    ~VipLinhthachButtonState() override;

    Q_INVOKABLE void open();
    void open(ProviderContainer& container);
    Q_INVOKABLE void buy();

    int months() const;
    void setMonths(int months);
    bool shown() const;
    qint64 price() const;
    QString label() const;
    bool buying() const;

signals:
    void changed();
    // The purchase went through.
    void done();

private:
    struct Held;
    QCoro::Task<> buyFlow(int months, qint64 price);

    std::unique_ptr<Held> m_held;
};

}  // namespace kx

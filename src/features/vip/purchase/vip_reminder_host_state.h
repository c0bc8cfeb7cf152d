// The state behind VipReminderHost: watches the signed-in user's VIP reminder, asks the
// device's record whether it is due, records it and gives the overlay's texts. Each
// reminder key is handled once per run and shown once per device.
#pragma once

#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace kx {

class ProviderContainer;
class VipReminderStore;
struct SignedIn;
struct VipStatus;

class VipReminderHostState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // Whether the overlay is shown; the texts below are empty while it is not.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool expired READ expired NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString expiryLine READ expiryLine NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // With payments open the overlay offers "Gia hạn" and "Để sau", else only "Đã hiểu".
    Q_PROPERTY(bool paymentsOpen READ paymentsOpen NOTIFY changed)
    Q_PROPERTY(QString primaryText READ primaryText NOTIFY changed)
    // The next reminder's hint; empty when none is due.
    Q_PROPERTY(QString hint READ hint NOTIFY changed)

public:
    explicit VipReminderHostState(QObject* parent = nullptr);
    ~VipReminderHostState() override;

    Q_INVOKABLE void open();
    void open(ProviderContainer& container);
    // Hides the overlay; the key stays recorded.
    Q_INVOKABLE void close();
    // Closes, then opens the VIP purchase page.
    Q_INVOKABLE void renew();

    bool shown() const;
    bool expired() const;
    QString title() const;
    QString expiryLine() const;
    QString message() const;
    bool paymentsOpen() const;
    QString primaryText() const;
    QString hint() const;

    // The last reminder key whose check came to an answer; none before.
    std::optional<QString> lastKeyHandled() const;

signals:
    void changed();

private:
    struct Held;
    void check(const std::optional<SignedIn>& signedIn);
    static QCoro::Task<> runCheck(QPointer<VipReminderHostState> self, std::shared_ptr<VipReminderStore> store,
                                  VipStatus vip, int signOuts);
    std::unique_ptr<Held> m_held;
};

}  // namespace kx

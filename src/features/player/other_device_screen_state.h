// "/dang-xem-may-khac": the screen behind a start refused because the account plays on
// another device. It shows the waiting question (or an empty view once there is none)
// and runs the take-over: the answer closes the route with it, or, when yet another
// device plays now, that device is shown instead and the viewer may press again.
#pragma once

#include "features/player/other_device_view_state.h"
#include "platform/provider/provider_container.h"
#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace kx {


class OtherDeviceScreenState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasQuestion READ hasQuestion NOTIFY questionChanged)
    Q_PROPERTY(kx::OtherDeviceViewState* pending READ pending CONSTANT)
    Q_PROPERTY(QString emptyIcon READ emptyIcon CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(QString backLabel READ backLabel CONSTANT)

public:
    explicit OtherDeviceScreenState(QObject* parent = nullptr);
    ~OtherDeviceScreenState() override;

    bool hasQuestion() const { return m_hasQuestion; }
    OtherDeviceViewState* pending() const { return m_view; }
    QString emptyIcon() const;
    QString emptyTitle() const { return QStringLiteral("Không có phim nào đang chờ phát"); }
    QString emptyText() const { return QStringLiteral("Mở lại tập phim để xem."); }
    QString backLabel() const { return QStringLiteral("Quay lại"); }

    // Back when the router can go back, else home; the watch screen then leaves too.
    Q_INVOKABLE void leave();
    // Stops the shown device and plays here.
    Q_INVOKABLE void takeOver();

signals:
    void questionChanged();

private:
    void attach();
    void refresh();
    QCoro::Task<> runTakeOver();

    OtherDeviceViewState* m_view;
    bool m_hasQuestion = false;
    bool m_busy = false;
    std::optional<QString> m_error;
    // The device and message of the last too-many-streams answer.
    std::optional<OtherDevice> m_replacedDevice;
    std::optional<QString> m_replacedMessage;
    ProviderSubscription m_subscription;
};

}  // namespace kx

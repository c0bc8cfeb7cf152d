// The devices page ("/thiet-bi"): the list's state, the rows with their in-flight
// sign-outs and renames, the header count, the rules and the TV sign-in link; and the
// sign-out and rename flows with their snack bars. In TV mode one busy mark covers both
// flows, renames are typed on the on-screen keyboard and notices stay in `message`.
#pragma once

#include "services/session/auth_models.h"
#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>

namespace kx {

class ProviderContainer;
class Router;

// One device row as the view draws it.
struct DeviceRowView {
    Q_GADGET
    QML_VALUE_TYPE(deviceRowView)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString meta MEMBER meta)
    Q_PROPERTY(bool current MEMBER current)
    Q_PROPERTY(bool removeBusy MEMBER removeBusy)
    Q_PROPERTY(QString removeLabel MEMBER removeLabel)  // spoken
    Q_PROPERTY(bool renameShown MEMBER renameShown)
    Q_PROPERTY(bool renameBusy MEMBER renameBusy)
    Q_PROPERTY(QString renameLabel MEMBER renameLabel)  // spoken
    Q_PROPERTY(QString tvSubtitle MEMBER tvSubtitle)    // "Đang xử lý..." while busy, else meta

public:
    QString id;
    QString title;
    QString meta;
    bool current = false;
    bool removeBusy = false;
    QString removeLabel;
    bool renameShown = false;
    bool renameBusy = false;
    QString renameLabel;
    QString tvSubtitle;
};

class DevicesViewState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool desktop READ desktop WRITE setDesktop NOTIFY changed)
    Q_PROPERTY(bool tv READ tv WRITE setTv NOTIFY changed)
    // The TV notice: the outcome of the last sign-out or rename; empty at first.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool renameSupported READ renameSupported NOTIFY changed)
    // "loading", "error" or "data".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    // DeviceRowView values in the shown order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(int maxDevices READ maxDevices NOTIFY changed)
    Q_PROPERTY(QStringList rules READ rules NOTIFY changed)
    Q_PROPERTY(bool tvLinkShown READ tvLinkShown NOTIFY changed)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool errorIsNetwork READ errorIsNetwork NOTIFY changed)
    // The list is loading again after an error or a pull.
    Q_PROPERTY(bool reloading READ reloading NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)

public:
    explicit DevicesViewState(QObject* parent = nullptr);
    ~DevicesViewState() override;

    // Starts following the list, the rename switch, the session and the configuration.
    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    Q_INVOKABLE void retry();
    // Pull-to-refresh: `refreshing` holds until the reload ends, failed or not.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void remove(const QString& deviceId);
    Q_INVOKABLE void rename(const QString& deviceId);
    Q_INVOKABLE void openTvLogin();
    // TV: the choice for one device ("Đổi tên", the sign-out, "Đóng").
    Q_INVOKABLE void openActions(const QString& deviceId);
    // Pops when there is a page to pop, else the account page.
    Q_INVOKABLE void back();

    bool desktop() const;
    void setDesktop(bool desktop);
    bool tv() const;
    void setTv(bool tv);
    QString message() const;
    bool renameSupported() const;
    QString bodyView() const;
    bool empty() const;
    QVariantList rows() const;
    int count() const;
    int maxDevices() const;
    QStringList rules() const;
    bool tvLinkShown() const;
    QString errorTitle() const;
    QString errorMessage() const;
    bool errorIsNetwork() const;
    bool reloading() const;
    bool refreshing() const;

signals:
    void changed();

private:
    struct Held;
    std::optional<AuthDevice> deviceById(const QString& id) const;
    QList<AuthDevice> shownDevices() const;
    QCoro::Task<> removeFlow(AuthDevice device, bool isCurrent);
    QCoro::Task<> renameFlow(AuthDevice device);
    QCoro::Task<> actionsFlow(AuthDevice device, bool isCurrent);
    QCoro::Task<std::optional<QString>> askName(const AuthDevice& device);
    // A sign-out (or, with `forRename`, a rename) of the device is under way; on TV either.
    bool busy(const QString& deviceId, bool forRename) const;
    void reloadList();
    void tell(const QString& text);
    void tellFailure(const std::exception_ptr& failure);

    std::unique_ptr<Held> m_held;
};

}  // namespace kx

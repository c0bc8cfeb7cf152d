// The update page: the installed version, the page's own check (made again on every
// visit and on "Kiểm tra cập nhật" / "Thử lại"), and the build skipped on this visit.
#pragma once

#include "core/update/update_checker.h"
#include "features/update/update_download_controller.h"
#include "features/update/update_providers.h"
#include "platform/provider/provider.h"

#include <QObject>
#include <QQuickItem>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace kx {

// The error state's texts for a failed check.
struct UpdateFailureView {
    QString title;
    QString message;
    bool noNetwork = false;
    bool operator==(const UpdateFailureView&) const = default;
};
UpdateFailureView updateFailureViewFor(const std::exception_ptr& error);

class AppUpdateScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString versionText READ versionText NOTIFY changed)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    Q_PROPERTY(QVariant release READ release NOTIFY changed)
    Q_PROPERTY(bool offersSkip READ offersSkip NOTIFY changed)
    Q_PROPERTY(QString failureTitle READ failureTitle NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    Q_PROPERTY(bool failureNoNetwork READ failureNoNetwork NOTIFY changed)
    Q_PROPERTY(bool checkEnabled READ checkEnabled NOTIFY changed)
    Q_PROPERTY(bool checkBusy READ checkBusy NOTIFY changed)

public:
    enum Status { Checking, Latest, Skipped, Card, Failed };
    Q_ENUM(Status)

    explicit AppUpdateScreenState(QObject* parent = nullptr);
    // Tests hand in their own container.
    AppUpdateScreenState(ProviderContainer* container, QObject* parent = nullptr);
    ~AppUpdateScreenState() override;

    QString versionText() const;
    Status status() const;
    QString noticeText() const;
    QVariant release() const;
    bool offersSkip() const;
    QString failureTitle() const { return failure().title; }
    QString failureMessage() const { return failure().message; }
    bool failureNoNetwork() const { return failure().noNetwork; }
    bool checkEnabled() const;
    bool checkBusy() const { return checking(); }

    // Checks again, offering a skipped build all the same. The check shows as running
    // for a moment at least, so that a quick answer equal to the last one still reads as
    // an answer.
    Q_INVOKABLE void check();
    // Back from the page: to the account page when it was opened first.
    Q_INVOKABLE void goBack(QQuickItem* view);
    // Records the skip; once stored, this visit shows the skipped notice.
    Q_INVOKABLE void skip();

signals:
    void changed();

private:
    bool checking() const { return m_status.isLoading() || m_checkShown.isActive(); }
    UpdateFailureView failure() const;
    std::optional<ReleaseInfo> offered() const;

    ProviderContainer* m_container;
    ProviderSubscription m_statusWatch;
    ProviderSubscription m_versionWatch;
    ProviderSubscription m_downloadWatch;
    AsyncValue<UpdateStatus> m_status = AsyncValue<UpdateStatus>::loading();
    AsyncValue<InstalledVersion> m_version = AsyncValue<InstalledVersion>::loading();
    UpdatePhase m_phase = UpdatePhase::idle;
    std::optional<qint64> m_skippedHere;
    QTimer m_checkShown;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace kx

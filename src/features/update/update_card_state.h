// What the update card shows for a release and the shared download state: texts, which
// buttons show, and what the primary button does.
#pragma once

#include "data/models/release.h"
#include "features/update/update_download_controller.h"
#include "platform/provider/provider.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

Q_DECLARE_METATYPE(kx::ReleaseInfo)

namespace kx {

// "Bản đang dùng đã cũ…" for a mandatory release, else the size (when known) and
// "cập nhật trong vài giây".
QString updateSubtitle(const ReleaseInfo& release);
QString updateProgressText(int percent, bool android);

// The primary button's label for a state, and whether it acts.
struct UpdatePrimaryButton {
    QString label;
    bool enabled = true;
    bool operator==(const UpdatePrimaryButton&) const = default;
};
UpdatePrimaryButton updatePrimaryButton(const UpdateDownloadState& state);

class UpdateCardState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A ReleaseInfo, as the page or the gate hands it on.
    Q_PROPERTY(QVariant release READ release WRITE setRelease NOTIFY changed)
    Q_PROPERTY(bool laterGiven MEMBER m_laterGiven NOTIFY changed)
    Q_PROPERTY(bool skipGiven MEMBER m_skipGiven NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString notes READ notes NOTIFY changed)
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    Q_PROPERTY(bool installing READ installing NOTIFY changed)
    Q_PROPERTY(double progressFraction READ progressFraction NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool messageIsFailure READ messageIsFailure NOTIFY changed)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY changed)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY changed)
    Q_PROPERTY(bool cancelShown READ cancelShown NOTIFY changed)
    Q_PROPERTY(bool openFolderShown READ openFolderShown NOTIFY changed)
    // The installer left a command to run by hand: a button copies it.
    Q_PROPERTY(bool copyCommandShown READ copyCommandShown NOTIFY changed)
    Q_PROPERTY(QString copyCommandLabel READ copyCommandLabel NOTIFY changed)
    Q_PROPERTY(bool laterShown READ laterShown NOTIFY changed)
    Q_PROPERTY(bool skipShown READ skipShown NOTIFY changed)

public:
    explicit UpdateCardState(QObject* parent = nullptr);
    // Tests hand in their own container.
    UpdateCardState(ProviderContainer* container, QObject* parent = nullptr);

    QVariant release() const { return QVariant::fromValue(m_release); }
    void setRelease(const QVariant& release);

    QString title() const;
    QString subtitle() const;
    QString notes() const;
    bool downloading() const { return m_state.phase == UpdatePhase::downloading; }
    bool installing() const { return m_state.phase == UpdatePhase::installing; }
    double progressFraction() const;
    QString progressText() const;
    QString message() const;
    bool messageIsFailure() const { return m_state.phase == UpdatePhase::error || m_state.messageIsFailure; }
    QString primaryLabel() const { return updatePrimaryButton(m_state).label; }
    bool primaryEnabled() const { return updatePrimaryButton(m_state).enabled; }
    bool cancelShown() const { return downloading(); }
    bool openFolderShown() const;
    bool copyCommandShown() const { return m_state.phase == UpdatePhase::ready && m_state.installCommand.has_value(); }
    QString copyCommandLabel() const;
    bool laterShown() const { return m_laterGiven && offersWayOut(); }
    bool skipShown() const { return m_skipGiven && offersWayOut(); }

    Q_INVOKABLE void pressPrimary();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void openFolder();
    // Puts the install command on the clipboard.
    Q_INVOKABLE void copyCommand();

signals:
    void changed();

private:
    bool offersWayOut() const { return !m_release.mandatory && !downloading() && !installing(); }
    UpdateDownloadController* controller() const;

    ProviderContainer* m_container;
    ProviderSubscription m_subscription;
    ReleaseInfo m_release;
    UpdateDownloadState m_state;
    ReleasePlatform m_platform = ReleasePlatform::macos;
    bool m_laterGiven = false;
    bool m_skipGiven = false;
    // The command last copied, so the button says so until another one shows.
    std::optional<QString> m_copied;
};

}  // namespace kx

// The profile page ("/ho-so") on phone and desktop: which body shows (loading, offline or
// the form), the name field's text and its saving, and the avatar change from picking
// to upload with its preview.
#pragma once

#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class ProviderContainer;
class Router;

class ProfileViewState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool desktop READ desktop WRITE setDesktop NOTIFY changed)
    // "loading" (no session yet), "offline" (a user without an id) or "content".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    // A data address of the picture being uploaded; empty for none.
    Q_PROPERTY(QString previewSource READ previewSource NOTIFY changed)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY changed)
    Q_PROPERTY(bool avatarBusy READ avatarBusy NOTIFY changed)
    Q_PROPERTY(QString avatarError READ avatarError NOTIFY changed)
    // What the name field holds as the state knows it (set by `edited`).
    Q_PROPERTY(QString fieldText READ fieldText NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool dirty READ dirty NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

public:
    explicit ProfileViewState(QObject* parent = nullptr);
    ~ProfileViewState() override;

    // Starts following the signed-in user.
    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    // Each edit of the name field; clears the name error.
    Q_INVOKABLE void edited(const QString& text);
    Q_INVOKABLE void save();
    Q_INVOKABLE void changeAvatar();
    // The offline state's "Thử lại": the session checks again.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void back();
    Q_INVOKABLE void openSecurity();

    bool desktop() const;
    void setDesktop(bool desktop);
    QString bodyView() const;
    QString email() const;
    QString avatarUrl() const;
    QString initials() const;
    QString previewSource() const;
    bool hasPreview() const;
    bool avatarBusy() const;
    QString avatarError() const;
    QString fieldText() const;
    QString nameError() const;
    bool saving() const;
    bool dirty() const;
    bool canSave() const;

    // The flows themselves, awaitable by tests.
    QCoro::Task<> saveName();
    QCoro::Task<> runAvatarChange();

signals:
    void changed();
    // The field's text is replaced (another user, or the saved name); the cursor goes to
    // the end, and the replacement is no edit.
    void fieldTextReplaced(const QString& text);
    // Focus leaves the name field.
    void fieldBlurRequested();

private:
    struct Held;
    void tell(const QString& text);

    std::unique_ptr<Held> m_held;
};

}  // namespace kx

// The switches of the centre's preferences panel. Until the first change it shows the
// loaded preferences; from then on its own copy, which outranks the loaded value for as
// long as the panel lives. A change shows at once, sends only that key, then shows the
// service's answer; a failure puts the old value back and says so.
#pragma once

#include "data/models/notification.h"
#include "ui/screen_view_state.h"

#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class ProviderContainer;

class NotificationPrefsPanelState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "error" or "loaded".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // In order: maps of "key" (the preference's wire key), "label", "on" and
    // "spokenLabel" (the label, ": ", "bật" or "tắt").
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY changed)

public:
    explicit NotificationPrefsPanelState(QObject* parent = nullptr);
    ~NotificationPrefsPanelState() override;

    Q_INVOKABLE void open();
    void open(ProviderContainer& container);

    // Sets the preference of that wire key to `on`.
    Q_INVOKABLE void set(const QString& key, bool on);
    // Loads the preferences again.
    Q_INVOKABLE void retry();
    // True the first time the loaded rows show in this panel (TV: focus then moves to
    // the first row).
    Q_INVOKABLE bool claimFirstFocus();
    // Gives `target` the focus once the next frame is drawn, if the panel still shows.
    Q_INVOKABLE void focusAfterFrame(QQuickItem* target);

    QString status() const;
    QString errorMessage() const;
    QVariantList rows() const;
    bool saveFailed() const;

signals:
    void changed();

private:
    struct Held;
    std::unique_ptr<Held> m_held;
};

}  // namespace kx

// The state behind the settings page's body: its groups and rows as the page draws them,
// and what each row does when tapped or switched. The groups keep no state of their own:
// they are rebuilt whenever a setting, the subtitle style or a shown value changes.
#pragma once

#include "platform/provider/provider_container.h"
#include "ui/screen_context.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace kx {

// One row: a value row shows `valueText` and " ›"; a toggle row a switch.
struct SettingsRowView {
    QString key;
    QString label;
    QString hint;
    bool toggle = false;
    QString valueText;
    bool checked = false;
    bool enabled = true;  // a toggle without a change action is disabled

    QVariantMap toMap() const;
};

struct SettingsGroupView {
    QString key;
    QString title;
    std::vector<SettingsRowView> rows;
};

// "›" alone for an empty value, else the value and " ›".
QString settingsValueTrailing(const QString& value);

class SettingsBodyState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // One map per group: "key", "title", "rows" (maps of SettingsRowView's fields).
    Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)

public:
    explicit SettingsBodyState(QObject* parent = nullptr);
    ~SettingsBodyState() override;

    // Starts following the app's providers for the page `view`.
    Q_INVOKABLE void open(QQuickItem* view);
    void open(const ScreenContext& screen);

    // A tap on a row: value rows open their picker, question or page; toggle rows flip.
    Q_INVOKABLE void tap(const QString& key);
    Q_INVOKABLE void toggle(const QString& key, bool value);
    // The page's back action: pop, else the account hub.
    Q_INVOKABLE void back();

    QCoro::Task<> tapRow(QString key);
    QCoro::Task<> toggleRow(QString key, bool value);

    QVariantList groups() const;
    const std::vector<SettingsGroupView>& groupViews() const { return m_groups; }
    // The row with this key, or none when it is not shown.
    std::optional<SettingsRowView> row(const QString& key) const;

signals:
    void changed();
    // Every transient message the page raises, also without a snack-bar host.
    void messageShown(const QString& text);

private:
    void rebuild();
    void buildGroups();
    void follow(bool wantDownloads, bool wantNotifications);
    void showMessage(const QString& text);
    QCoro::Task<> toggleSubtitles(bool show);
    QCoro::Task<> toggleSystemNotifications(bool on);
    QCoro::Task<> toggleWifiOnly(bool on);
    QCoro::Task<> toggleNotification(int kindIndex, bool on);
    QCoro::Task<> resetMeteredCount();
    QCoro::Task<> clearImageCache();

    ScreenContext m_screen;
    std::vector<ProviderSubscription> m_always;
    std::vector<ProviderSubscription> m_downloads;
    std::vector<ProviderSubscription> m_notifications;
    std::vector<SettingsGroupView> m_groups;
    bool m_rebuilding = false;
    bool m_rebuildAgain = false;
};

}  // namespace kx

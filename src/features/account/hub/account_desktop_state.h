// The account hub on desktop: the aside's cards and link lists, the selected tab, and
// the one pane shown with its summary (only that pane's summary is followed, so the
// others are neither fetched nor kept).
#pragma once

#include "features/account/hub/account_panes.h"
#include "features/account/widgets/account_card_views.h"
#include "platform/provider/provider_container.h"
#include "ui/screen_view_state.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace kx {

class AccountDesktopState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap cards READ cards NOTIFY changed)
    Q_PROPERTY(kx::AccountLinks* settingsLinks READ settingsLinks NOTIFY changed)
    Q_PROPERTY(kx::AccountLinks* tools READ tools NOTIFY changed)
    Q_PROPERTY(int tab READ tab NOTIFY changed)
    Q_PROPERTY(QStringList tabLabels READ tabLabels CONSTANT)
    // "loading", "error", "empty" or "data".
    Q_PROPERTY(QString paneView READ paneView NOTIFY changed)
    Q_PROPERTY(QVariantList paneRows READ paneRows NOTIFY changed)
    Q_PROPERTY(QVariantList paneTappable READ paneTappable NOTIFY changed)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool errorNetwork READ errorNetwork NOTIFY changed)

public:
    explicit AccountDesktopState(QObject* parent = nullptr);
    ~AccountDesktopState() override;

    // Starts on `initialTab`.
    Q_INVOKABLE void open(int initialTab = 0);
    // Choosing the tab already shown changes nothing.
    Q_INVOKABLE void setTab(int tab);
    // Fetches the shown pane's summary again.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void openRow(int index);
    Q_INVOKABLE void openRoute(const QString& route);
    Q_INVOKABLE void logout();
    // The header's back button: the home page.
    Q_INVOKABLE void goHome();
    // {"columns", "tileWidth"} of `autoGrid`.
    Q_INVOKABLE QVariantMap grid(double width, double minWidth, double gap) const;

    QVariantMap cards() const { return m_cards; }
    AccountLinks* settingsLinks() const { return m_settingsLinks; }
    AccountLinks* tools() const { return m_tools; }
    int tab() const { return int(m_tab); }
    QStringList tabLabels() const;
    QString paneView() const { return m_paneView; }
    QVariantList paneRows() const { return m_pane.rows; }
    QVariantList paneTappable() const;
    QString errorTitle() const { return m_error.title; }
    QString errorMessage() const { return m_error.message; }
    bool errorNetwork() const { return m_error.network; }

signals:
    void changed();

private:
    void rebuildAside();
    void followPane();
    template <typename T, typename Build>
    void showPane(const AsyncValue<T>& value, Build build);

    ScreenContext m_screen;
    std::vector<ProviderSubscription> m_asideSubs;
    std::optional<ProviderSubscription> m_paneSub;
    AccountTab m_tab = AccountTab::history;
    QVariantMap m_cards;
    QPointer<AccountLinks> m_settingsLinks;
    QPointer<AccountLinks> m_tools;
    QString m_paneView = QStringLiteral("loading");
    PaneContent m_pane;
    PaneError m_error;
};

}  // namespace kx

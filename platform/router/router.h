// The router: turns locations into stacks of pages. It applies a top-level redirect to
// every navigation (at most `redirectLimit` redirects in a row), shows shell routes'
// pages in the shell's own navigator, re-applies the redirect when its refresh counter
// moves, and shows an error page for a location no route takes or a failed navigation.
#pragma once

#include "platform/router/refresh_counter.h"
#include "platform/router/route.h"
#include "platform/router/route_matcher.h"
#include "platform/router/route_navigator.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kx {

struct RouteError {
    enum class Kind {
        notFound,          // no route takes the location
        tooManyRedirects,  // the redirect went on past the limit
        failed,            // the redirect or a page builder threw
    };
    Kind kind = Kind::notFound;
    QString location;  // the location asked for
    QString detail;    // for diagnostics
};

struct RouterConfig {
    std::vector<Route> routes;
    QString initialLocation = QStringLiteral("/");
    // Given the full location (path and query), where to go instead, or none to stay.
    std::function<std::optional<QString>(const QString& location)> redirect;
    RefreshCounter* refresh = nullptr;  // not owned; must outlive the router
    int redirectLimit = 5;
    std::function<RoutePage(const RouteError& error)> errorPage;
};

class Router : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(QObject* rootNavigator READ rootNavigatorObject CONSTANT)

public:
    // Navigates to the initial location at once.
    explicit Router(RouterConfig config, QObject* parent = nullptr);
    ~Router() override;

    // The location on top, path and query.
    QString location() const;
    RouteNavigator* rootNavigator() const { return m_root; }
    const RouteEntry* currentEntry() const;
    RefreshCounter* refreshCounter() const { return m_refresh; }

    // Shows the location's stack: its page above the pages of the routes it is nested
    // in, replacing whatever was shown.
    Q_INVOKABLE void go(const QString& location);
    // Puts the location's page on top, inside the shell on top when it belongs there.
    Q_INVOKABLE void push(const QString& location);
    // Puts the location's page in place of the page on top.
    Q_INVOKABLE void replace(const QString& location);
    // Removes the page on top of the innermost stack that has more than one; false when
    // no stack can give one up.
    Q_INVOKABLE bool pop();
    // Back from a page that may have been opened directly: pops, else shows `fallback`.
    Q_INVOKABLE void popOrGo(const QString& fallback);
    // Pushes the location and completes once that page has left its stack: with the value
    // it popped itself with (popWithResult), none when it left any other way (back, go,
    // replace, or the router going away).
    QCoro::Task<std::optional<QVariant>> pushForResult(const QString& location);
    // Puts a page that no location names on top of the root navigator, above any shell,
    // and completes once it has left its stack, as pushForResult does. The location stays
    // the one beneath it.
    QCoro::Task<std::optional<QVariant>> pushPage(RoutePage page);
    // Takes the root stack's page with this key out of the stack, wherever it stands;
    // false when no such page is shown. Its push hears that it left.
    bool removePage(const QString& key);
    // Pops as pop() does, handing `result` to the push that awaits the page on top.
    bool popWithResult(const QVariant& result);
    Q_INVOKABLE bool canPop() const;

    // Re-applies the redirect to the current location; the stack stays unless the
    // redirect sends elsewhere.
    void refresh();

signals:
    void locationChanged();

private:
    struct PlanNode;
    struct Resolution;
    struct AwaitedPage;
    enum class Mode { go, push, replace };

    QObject* rootNavigatorObject() const { return m_root; }
    Resolution resolve(const QString& location) const;
    void navigate(const QString& location, Mode mode);
    void show(const Resolution& resolution, Mode mode);
    void showError(const RouteError& error);
    std::vector<PlanNode> planOf(const RouteNavigator& navigator) const;
    std::vector<PlanNode> planFor(const Resolution& resolution) const;
    PlanNode errorNode(const RouteError& error) const;
    void apply(RouteNavigator& navigator, std::vector<PlanNode>& plan);
    RouteEntry createEntry(RouteNavigator& owner, PlanNode& node);
    void updateLocations();
    void scheduleRefresh();
    bool popTop(std::optional<QVariant> result);
    void settleLeftPages();

    RouterConfig m_config;
    QPointer<RefreshCounter> m_refresh;
    RouteNavigator* m_root;
    quint64 m_nextKey = 1;
    bool m_refreshQueued = false;
    QString m_location;
    // Pushed pages whose push awaits them, by entry key.
    std::map<QString, std::shared_ptr<AwaitedPage>> m_awaited;
};

}  // namespace kx

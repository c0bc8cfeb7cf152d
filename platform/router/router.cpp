/*
 * Turns locations into stacks of pages by planning first and applying afterwards. A navigation is
 * resolved (redirects, then route matching), made into a tree of plan nodes and compared with the
 * live navigators, so that entries the plan still holds keep their key and nested navigator. Push,
 * replace and pop start from a plan copied from the stack on show, whose nodes carry the entries'
 * keys. Once the root has been applied, updateLocations must follow, because it also wakes the
 * coroutines whose pages have left.
 */
#include "platform/router/router.h"

#include "platform/async/completion.h"

#include <algorithm>
#include <set>

#include <QLoggingCategory>
#include <QTimer>

namespace kx {

namespace {
Q_LOGGING_CATEGORY(routerLog, "kx.router")
}

// A page (or a shell with its stack) as a navigation wants it; `key` names an entry
// already shown, so that it stays.
struct Router::PlanNode {
    // Empty for a page still to be created; sameEntry then compares route, page and location
    // instead.
    QString key;
    // Null for error pages and for pages given to pushPage.
    const Route* route = nullptr;
    bool shell = false;
    RouteState state;
    RoutePage page;
    std::vector<PlanNode> nested;
    // Lets refresh keep a page that has no route.
    bool pushed = false;
};

// Shared by the waiting coroutine and m_awaited, so the result can still be read after
// settleLeftPages has erased the map entry.
struct Router::AwaitedPage {
    Completion left;
    std::optional<QVariant> result;
};

// With an error set the chain is empty, and planFor builds the error page without reading the
// location.
struct Router::Resolution {
    QString location;  // after redirects
    std::vector<MatchStep> chain;
    std::optional<RouteError> error;
    int redirects = 0;
};

namespace {

// Lists the stacks on top from the root inwards, the innermost last. The pointers lead into the
// plan, so they hold only until the vectors they pass through change.
template <typename Node>
std::vector<std::vector<Node>*> topChain(std::vector<Node>& plan) {
    std::vector<std::vector<Node>*> chain{&plan};
    while (!chain.back()->empty() && chain.back()->back().shell)
        chain.push_back(&chain.back()->back().nested);
    return chain;
}

// Drops shells whose own stack became empty.
template <typename Node>
void pruneEmptyShells(std::vector<Node>& plan) {
    // Inner shells go first, so that a shell holding only emptied shells is itself empty when its
    // turn comes.
    for (Node& node : plan) {
        if (node.shell)
            pruneEmptyShells(node.nested);
    }
    std::erase_if(plan, [](const Node& node) { return node.shell && node.nested.empty(); });
}

// Keeps only the page navigated to, inside the shells it belongs to.
template <typename Node>
std::vector<Node> onlyTopPage(std::vector<Node> plan) {
    // back() is taken unchecked, so the plan, and the stack of each shell on the way, must hold a
    // node.
    Node top = std::move(plan.back());
    if (top.shell)
        top.nested = onlyTopPage(std::move(top.nested));
    std::vector<Node> result;
    result.push_back(std::move(top));
    return result;
}

}  // namespace

// Members are initialised in the order they are declared, so m_config is ready when m_refresh
// reads it; `config` itself has been moved from by then.
Router::Router(RouterConfig config, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_refresh(m_config.refresh), m_root(new RouteNavigator(this)) {
    if (m_refresh)
        connect(m_refresh, &RefreshCounter::valueChanged, this, &Router::scheduleRefresh);
    navigate(m_config.initialLocation, Mode::go);
}

Router::~Router() {
    // Pushes still waiting hear that their page is gone.
    for (auto& [key, page] : m_awaited)
        page->left.complete();
}

QString Router::location() const {
    return m_location;
}

const RouteEntry* Router::currentEntry() const {
    // Follows the last entry of each stack inwards; a shell's own entry is the answer when its
    // stack is empty.
    const RouteNavigator* navigator = m_root;
    const RouteEntry* top = nullptr;
    while (navigator && !navigator->entries().empty()) {
        top = &navigator->entries().back();
        navigator = top->nested;
    }
    return top;
}

void Router::go(const QString& location) {
    navigate(location, Mode::go);
}

void Router::push(const QString& location) {
    navigate(location, Mode::push);
}

void Router::replace(const QString& location) {
    navigate(location, Mode::replace);
}

void Router::popOrGo(const QString& fallback) {
    // A pop that threw also counts as done: popTop has then turned to the error page, and the
    // fallback must not cover it.
    if (!pop())
        go(fallback);
}

bool Router::canPop() const {
    for (const RouteNavigator* navigator = m_root; navigator && !navigator->entries().empty();
         navigator = navigator->entries().back().nested) {
        if (navigator->depth() > 1)
            return true;
    }
    return false;
}

bool Router::pop() {
    return popTop(std::nullopt);
}

bool Router::popWithResult(const QVariant& result) {
    return popTop(result);
}

QCoro::Task<std::optional<QVariant>> Router::pushForResult(const QString& location) {
    push(location);
    // push has changed the stack by the time it returns, so the entry on top is the page it led
    // to, a redirect's target included.
    const RouteEntry* top = currentEntry();
    if (!top)
        co_return std::nullopt;
    auto page = std::make_shared<AwaitedPage>();
    m_awaited[top->key] = page;
    // The wait may end in the router's destructor, so nothing after it touches the router.
    co_await page->left;
    co_return page->result;
}

QCoro::Task<std::optional<QVariant>> Router::pushPage(RoutePage page) {
    std::vector<PlanNode> plan = planOf(*m_root);
    PlanNode node;
    // The page borrows the location on top before it, so location() does not change and a refresh
    // resolves that same location.
    const RouteLocation beneath = RouteLocation::parse(location());
    node.state.location = beneath.text;
    node.state.path = beneath.path;
    node.state.query = beneath.query;
    node.page = std::move(page);
    node.pushed = true;
    plan.push_back(std::move(node));
    apply(*m_root, plan);
    updateLocations();
    auto awaited = std::make_shared<AwaitedPage>();
    // The node was added last, so the root's last entry is the new page, and apply has just given
    // it its key.
    m_awaited[m_root->entries().back().key] = awaited;
    co_await awaited->left;
    co_return awaited->result;
}

bool Router::removePage(const QString& key) {
    std::vector<PlanNode> plan = planOf(*m_root);
    const auto found = std::find_if(plan.begin(), plan.end(), [&key](const PlanNode& node) { return node.key == key; });
    // The last page stays: a stack is never empty.
    if (found == plan.end() || plan.size() < 2)
        return false;
    plan.erase(found);
    apply(*m_root, plan);
    updateLocations();
    refresh();
    return true;
}

void Router::settleLeftPages() {
    if (m_awaited.empty())
        return;
    // Entries at every depth count as shown, covered ones too: a page has left only when no stack
    // holds its key.
    std::set<QString> shown;
    std::vector<const RouteNavigator*> pending{m_root};
    while (!pending.empty()) {
        const RouteNavigator* navigator = pending.back();
        pending.pop_back();
        for (const RouteEntry& entry : navigator->entries()) {
            shown.insert(entry.key);
            if (entry.nested)
                pending.push_back(entry.nested);
        }
    }
    for (auto it = m_awaited.begin(); it != m_awaited.end();) {
        if (shown.count(it->first)) {
            ++it;
            continue;
        }
        it->second->left.complete();
        it = m_awaited.erase(it);
    }
}

bool Router::popTop(std::optional<QVariant> result) {
    try {
        std::vector<PlanNode> plan = planOf(*m_root);
        auto chain = topChain(plan);
        // Goes from the innermost stack outwards. With home and a shell holding one page, the
        // shell's stack has size 1 and the root's 2, so the whole shell is popped and home comes
        // back.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if ((*it)->size() > 1) {
                // The popped page, or the page on top inside a popped shell.
                for (const PlanNode* node = &(*it)->back(); result && node;
                     node = node->nested.empty() ? nullptr : &node->nested.back()) {
                    // Stored before updateLocations completes the wait, or the awaiting push would
                    // read no result.
                    if (auto awaited = m_awaited.find(node->key); awaited != m_awaited.end())
                        awaited->second->result = result;
                }
                (*it)->pop_back();
                apply(*m_root, plan);
                updateLocations();
                // The page that comes back passes the redirect like any other.
                refresh();
                return true;
            }
        }
    } catch (const std::exception& e) {
        showError({RouteError::Kind::failed, location(), QString::fromUtf8(e.what())});
        return true;
    }
    return false;
}

void Router::refresh() {
    const QString current = location();
    try {
        const Resolution resolution = resolve(current);
        const RouteEntry* top = currentEntry();
        // An error page has no route and is not pushed, so it is resolved anew and can give way
        // once its location works.
        if (resolution.redirects == 0 && !resolution.error && top && (top->route || top->pushed))
            return;  // the page may stay, and so does the stack
        show(resolution, Mode::go);
    } catch (const std::exception& e) {
        showError({RouteError::Kind::failed, current, QString::fromUtf8(e.what())});
    } catch (...) {
        showError({RouteError::Kind::failed, current, QStringLiteral("unknown failure")});
    }
}

void Router::scheduleRefresh() {
    // Several changes in one turn of the loop give one refresh.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    // With the router as context, the call is dropped if the router is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before refreshing, so a counter change during the refresh queues another one.
        m_refreshQueued = false;
        refresh();
    });
}

// Redirect and matching failures are returned, not thrown, so show can place the error page in the
// requested mode: a pushed location without a route puts its error page on top of the stack.
Router::Resolution Router::resolve(const QString& requested) const {
    Resolution resolution;
    QString current = requested;
    QStringList visited{requested};
    while (m_config.redirect) {
        std::optional<QString> target;
        try {
            target = m_config.redirect(current);
        } catch (const std::exception& e) {
            resolution.error = RouteError{RouteError::Kind::failed, requested,
                                          QStringLiteral("redirect of %1 failed: %2").arg(current, QString::fromUtf8(e.what()))};
            return resolution;
        } catch (...) {
            resolution.error = RouteError{RouteError::Kind::failed, requested,
                                          QStringLiteral("redirect of %1 failed").arg(current)};
            return resolution;
        }
        if (!target || *target == current)
            break;
        ++resolution.redirects;
        visited << *target;
        // With a limit of 5 the fifth redirect is followed and the sixth ends in the error. This
        // also stops two locations that redirect to each other.
        if (resolution.redirects > m_config.redirectLimit) {
            resolution.error = RouteError{RouteError::Kind::tooManyRedirects, requested,
                                          QStringLiteral("more than %1 redirects: %2")
                                              .arg(m_config.redirectLimit)
                                              .arg(visited.join(QStringLiteral(" -> ")))};
            return resolution;
        }
        current = *target;
    }
    // From here on an error names the redirected location, whereas redirect failures name the
    // requested one.
    resolution.location = current;
    auto chain = matchRoutes(m_config.routes, RouteLocation::parse(current));
    if (!chain) {
        resolution.error = RouteError{RouteError::Kind::notFound, current, QStringLiteral("no route for ") + current};
        return resolution;
    }
    resolution.chain = std::move(*chain);
    return resolution;
}

void Router::navigate(const QString& location, Mode mode) {
    // Called from views and slots: nothing may escape.
    try {
        // Pages are built before apply touches the navigators, so a builder that throws leaves the
        // old stack whole until showError replaces it.
        show(resolve(location), mode);
    } catch (const std::exception& e) {
        showError({RouteError::Kind::failed, location, QString::fromUtf8(e.what())});
    } catch (...) {
        showError({RouteError::Kind::failed, location, QStringLiteral("unknown failure")});
    }
}

void Router::show(const Resolution& resolution, Mode mode) {
    if (resolution.error)
        qCWarning(routerLog).noquote() << resolution.error->detail;
    std::vector<PlanNode> wanted = planFor(resolution);
    if (mode == Mode::go) {
        apply(*m_root, wanted);
        updateLocations();
        return;
    }
    std::vector<PlanNode> plan = planOf(*m_root);
    // The parent pages that go would show beneath the page are dropped; its shells stay around it.
    std::vector<PlanNode> addition = onlyTopPage(std::move(wanted));
    if (mode == Mode::replace && !plan.empty()) {
        std::vector<PlanNode>& top = *topChain(plan).back();
        const PlanNode* page = &addition.front();
        while (page->shell && !page->nested.empty())
            page = &page->nested.front();
        // A location of the top page's own route keeps that page (its key, view and
        // state) and only moves its location.
        if (!top.empty() && !top.back().shell && !page->shell && top.back().route == page->route) {
            // The key in this node makes apply keep the entry and copy the new state into it; the
            // page just built is dropped.
            top.back().state = page->state;
            apply(*m_root, plan);
            updateLocations();
            return;
        }
        // This may empty a shell's stack. The shell stays in the plan for now, so a new page of
        // the same shell goes back into it; otherwise pruneEmptyShells removes it.
        top.pop_back();
    }
    std::vector<PlanNode>* level = &plan;
    // Into the shell on top when the page belongs to that shell.
    while (addition.front().shell && !level->empty() && level->back().shell &&
           level->back().route == addition.front().route) {
        level = &level->back().nested;
        // Moved out first, because the nested vector lives inside an element of `addition`, which
        // the assignment destroys.
        std::vector<PlanNode> inner = std::move(addition.front().nested);
        addition = std::move(inner);
    }
    level->push_back(std::move(addition.front()));
    pruneEmptyShells(plan);
    apply(*m_root, plan);
    updateLocations();
}

void Router::showError(const RouteError& error) {
    qCWarning(routerLog).noquote() << error.detail;
    try {
        // If the error page builder throws, apply is not reached and the stack stays as it was.
        std::vector<PlanNode> plan{errorNode(error)};
        apply(*m_root, plan);
    } catch (...) {
        qCWarning(routerLog) << "the error page could not be built";
    }
    updateLocations();
}

Router::PlanNode Router::errorNode(const RouteError& error) const {
    PlanNode node;
    const RouteLocation location = RouteLocation::parse(error.location);
    node.state.location = location.text;
    node.state.path = location.path;
    node.state.query = location.query;
    if (m_config.errorPage)
        node.page = m_config.errorPage(error);
    return node;
}

std::vector<Router::PlanNode> Router::planFor(const Resolution& resolution) const {
    if (resolution.error)
        return {errorNode(*resolution.error)};
    const RouteLocation location = RouteLocation::parse(resolution.location);
    size_t top = 0;
    // The last step that is no shell is the page asked for; other pages in the chain lie beneath
    // it.
    for (size_t i = 0; i < resolution.chain.size(); ++i) {
        if (!resolution.chain[i].route->isShell())
            top = i;
    }
    std::vector<PlanNode> plan;
    std::vector<PlanNode>* level = &plan;
    for (size_t i = 0; i < resolution.chain.size(); ++i) {
        const MatchStep& step = resolution.chain[i];
        PlanNode node;
        node.route = step.route;
        if (step.route->isShell()) {
            node.shell = true;
            node.page = step.route->frame();
            level->push_back(std::move(node));
            // Later steps go into this shell's stack. The pointer stays valid because nothing more
            // is added to the outer levels.
            level = &level->back().nested;
            continue;
        }
        // For /items/7?tab=2 the top page gets the whole text and the query, while a parent step
        // with the path /items gets just that path.
        node.state.location = i == top ? location.text : step.path;
        node.state.path = step.path;
        node.state.pattern = step.pattern;
        node.state.pathParameters = step.pathParameters;
        if (i == top)
            node.state.query = location.query;
        node.page = step.route->build(node.state);
        level->push_back(std::move(node));
    }
    return plan;
}

std::vector<Router::PlanNode> Router::planOf(const RouteNavigator& navigator) const {
    std::vector<PlanNode> plan;
    for (const RouteEntry& entry : navigator.entries()) {
        // The key ties the node to its entry, so a plan applied unchanged recreates nothing.
        PlanNode node{entry.key, entry.route, entry.nested != nullptr, entry.state, entry.page, {}, entry.pushed};
        if (entry.nested)
            node.nested = planOf(*entry.nested);
        plan.push_back(std::move(node));
    }
    return plan;
}

namespace {

template <typename Node>
bool sameEntry(const RouteEntry& entry, const Node& node) {
    // A node with a key matches that entry alone. Without one, a shell matches by route, so going
    // to another page of the same shell keeps its navigator, while a page must also agree in
    // content and location.
    if (!node.key.isEmpty())
        return entry.key == node.key;
    if (entry.route != node.route || (entry.nested != nullptr) != node.shell)
        return false;
    return node.shell || (entry.page == node.page && entry.state.location == node.state.location);
}

}  // namespace

void Router::apply(RouteNavigator& navigator, std::vector<PlanNode>& plan) {
    const std::vector<RouteEntry> old = navigator.entries();
    std::vector<RouteEntry> next;
    size_t i = 0;
    // Only the common beginning is kept. Going from home, list, first to home, list, second keeps
    // two entries and creates the third.
    for (; i < plan.size() && i < old.size() && sameEntry(old[i], plan[i]); ++i) {
        if (old[i].nested)
            apply(*old[i].nested, plan[i].nested);
        next.push_back(old[i]);
        // A kept page takes its planned location (the same unless a replace moved it).
        if (!plan[i].key.isEmpty())
            next.back().state = plan[i].state;
    }
    for (size_t j = i; j < old.size(); ++j) {
        if (old[j].nested)
            old[j].nested->deleteLater();  // its view may still be leaving
    }
    for (; i < plan.size(); ++i)
        next.push_back(createEntry(navigator, plan[i]));
    navigator.setEntries(std::move(next));
}

RouteEntry Router::createEntry(RouteNavigator& owner, PlanNode& node) {
    // The counter only rises, so an awaited key cannot come to mean a later page. A shell takes
    // its key before its pages do: page-1, then page-2 inside it.
    RouteEntry entry{QStringLiteral("page-%1").arg(m_nextKey++), node.route, node.state, node.page, nullptr, node.pushed};
    if (node.shell) {
        entry.nested = new RouteNavigator(&owner);
        apply(*entry.nested, node.nested);
    }
    return entry;
}

namespace {

// Gives each navigator the location of its own top page. Every pass overwrites `top`, so the last
// entry decides; an empty stack gives an empty string.
QString refreshLocations(RouteNavigator& navigator) {
    QString top;
    for (const RouteEntry& entry : navigator.entries())
        top = entry.nested ? refreshLocations(*entry.nested) : entry.state.location;
    navigator.setLocation(top);
    return top;
}

}  // namespace

void Router::updateLocations() {
    // Comes before the early return, since a page from pushPage can leave without changing the
    // location.
    settleLeftPages();
    const QString current = refreshLocations(*m_root);
    if (current == m_location)
        return;
    // Stored before the signal, so listeners that call location() read the new value.
    m_location = current;
    emit locationChanged();
}

}  // namespace kx

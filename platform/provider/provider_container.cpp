/*
 * Creates provider elements on demand, records which element reads which, and brings them up to
 * date after a change. A read goes through elementFor, which finds or makes the element and calls
 * ensureFresh; a body being built reaches other providers through its Ref, whose dependOn stores
 * them as edges with the version seen. invalidate and markChanged mark dependents stale and ask
 * for a flush, which rebuilds stale elements that have listeners. Auto-dispose elements leave
 * through maybeDispose. The shared m_alive flag tells subscriptions and pending timers whether the
 * container still exists.
 */
#include "platform/provider/provider_container.h"

#include "platform/provider/providers.h"

#include <QTimer>

#include <algorithm>

namespace kx {

namespace {
// Not owned; the container's destructor clears it if it still points there.
ProviderContainer* g_globalContainer = nullptr;
}

// ---------------------------------------------------------------- errors

ProviderNotOverridden::ProviderNotOverridden(const QString& providerName)
    : std::runtime_error((providerName + QStringLiteral(" phải được ghi đè trong main")).toStdString()) {}

ProviderCycle::ProviderCycle(const QString& providerName)
    : std::logic_error(("provider depends on itself: " + providerName).toStdString()) {}

void detail::throwNotOverridden(const QString& name) {
    throw ProviderNotOverridden(name);
}

// ---------------------------------------------------------------- ProviderBase

ProviderBase::ProviderBase(QString name, ProviderLifetime lifetime, const ProviderBase* family)
    : m_name(std::move(name)), m_lifetime(lifetime), m_family(family) {}

ProviderBase::~ProviderBase() = default;

// ---------------------------------------------------------------- Ref

ProviderContainer& Ref::container() const {
    return m_element->container();
}

// A ref left over from an earlier build is unmounted, so work still holding it cannot trigger a
// rebuild.
void Ref::invalidateSelf() {
    if (m_mounted)
        m_element->invalidate();
}

// elementFor brings the dependency up to date first, so addDependency records the version the
// caller is about to read. After unmount the read still works but leaves no edge.
ProviderElement& Ref::dependOn(const ProviderBase& provider) {
    ProviderElement& dependency = m_element->container().elementFor(provider);
    if (m_mounted)
        m_element->addDependency(&dependency);
    return dependency;
}

// Unmounting comes first so that a hook calling invalidateSelf has no effect. The hooks are moved
// out to run once, last registered first.
void Ref::unmount() {
    m_mounted = false;
    auto hooks = std::move(m_disposeHooks);
    m_disposeHooks.clear();
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
        (*it)();
}

// ---------------------------------------------------------------- ProviderElement

ProviderElement::ProviderElement(ProviderContainer& container, const ProviderBase& provider)
    : m_container(&container), m_provider(&provider) {}

ProviderElement::~ProviderElement() = default;

void ProviderElement::rethrowBuildError() const {
    if (m_buildError)
        std::rethrow_exception(m_buildError);
}

void ProviderElement::addDependency(ProviderElement* dependency) {
    // During a rebuild the element is already built and no longer stale, so watching itself passes
    // ensureFresh without reaching the m_building check; it is caught here.
    if (dependency == this)
        throw ProviderCycle(m_provider->name());
    m_dependencies[dependency] = dependency->m_version;
    dependency->m_dependents.insert(this);
}

void ProviderElement::build() {
    if (m_building)
        throw ProviderCycle(m_provider->name());
    m_building = true;

    // The previous build's hooks release their resources before the new body runs.
    if (m_ref)
        m_ref->unmount();
    // The old dependencies still list this element as a dependent until the build is over, which
    // keeps auto-dispose ones alive in case the body watches them again.
    auto previousDependencies = std::move(m_dependencies);
    m_dependencies.clear();
    m_ref = std::make_shared<Ref>(this);

    const bool firstBuild = !m_built;
    bool changed = true;
    m_buildError = nullptr;
    try {
        changed = performBuild(*m_ref);
    } catch (const ProviderCycle&) {
        m_building = false;
        throw;
    } catch (...) {
        // `changed` stays true, so a failure moves the version like a new value. The element
        // counts as built: it is not retried until it is invalidated or a dependency moves.
        m_buildError = std::current_exception();
    }
    m_building = false;
    m_built = true;
    m_stale = false;

    // Edges to providers this build no longer watched go; such a provider may now be unused.
    for (auto& [dependency, seenVersion] : previousDependencies) {
        if (m_dependencies.count(dependency))
            continue;
        dependency->m_dependents.erase(this);
        m_container->maybeDispose(*dependency);
    }

    // Direct dependents only get the stale mark here; they compare versions in their own
    // ensureFresh. A first build just moves the version from 0 to 1.
    if (changed && !firstBuild) {
        ++m_version;
        for (ProviderElement* dependent : m_dependents)
            dependent->m_stale = true;
        notifyListeners();
    } else if (changed) {
        ++m_version;
    }
}

// Example: D watches B and C, which both watch A, seen at version 3. When A moves to 4, reading D
// first rebuilds B and C; if both values come out equal, their versions stay and D is not rebuilt.
void ProviderElement::ensureFresh() {
    if (m_disposed)
        return;
    if (!m_built) {
        build();
        return;
    }
    if (!m_stale)
        return;
    bool dependencyMoved = m_forceRebuild;
    // Bring dependencies up to date first; rebuild only if one of them really changed.
    const auto dependencies = m_dependencies;
    // Walks a copy, because refreshing a dependency can notify a listener that reads this element
    // and so changes m_dependencies.
    for (const auto& [dependency, seenVersion] : dependencies) {
        dependency->ensureFresh();
        if (dependency->m_version != seenVersion)
            dependencyMoved = true;
    }
    // Cleared only after the loop: a dependency rebuilt there marks this element stale again.
    m_stale = false;
    m_forceRebuild = false;
    if (dependencyMoved)
        build();
}

void ProviderElement::invalidate() {
    // No dependency's version has moved, so without this flag ensureFresh would clear the stale
    // mark and skip the build.
    m_forceRebuild = true;
    m_stale = true;
    markDependentsStale();
    m_container->scheduleFlush();
}

// The new value is already in place, so this element itself is not marked stale. Its dependents
// are marked before the listeners run, so a listener that reads one gets it recomputed.
void ProviderElement::markChanged() {
    ++m_version;
    markDependentsStale();
    notifyListeners();
    m_container->scheduleFlush();
}

void ProviderElement::markDependentsStale() {
    std::vector<ProviderElement*> pending(m_dependents.begin(), m_dependents.end());
    while (!pending.empty()) {
        ProviderElement* element = pending.back();
        pending.pop_back();
        // Skipping an element already stale means a shared dependent is expanded once, and the
        // walk ends.
        if (element->m_stale)
            continue;
        element->m_stale = true;
        pending.insert(pending.end(), element->m_dependents.begin(), element->m_dependents.end());
    }
}

int ProviderElement::addListener(std::function<void()> callback) {
    // Ids only grow and the map is ordered, so listeners are called in the order they were added.
    const int id = m_nextListenerId++;
    m_listeners.emplace(id, std::move(callback));
    return id;
}

void ProviderElement::removeListener(int id) {
    m_listeners.erase(id);
}

void ProviderElement::notifyListeners() {
    // A listener may subscribe or unsubscribe others; call the ones present now.
    std::vector<int> ids;
    ids.reserve(m_listeners.size());
    for (const auto& entry : m_listeners)
        ids.push_back(entry.first);
    for (int id : ids) {
        auto it = m_listeners.find(id);
        if (it == m_listeners.end())
            continue;
        // Called through a copy, since a listener may unregister itself and destroy the stored
        // function while it runs.
        auto callback = it->second;
        callback();
        if (m_disposed)
            return;
    }
}

void ProviderElement::dispose() {
    if (m_disposed)
        return;
    // Set before the hooks run, so a nested dispose returns at once and ensureFresh no longer
    // builds.
    m_disposed = true;
    if (m_ref)
        m_ref->unmount();
    clearValue();
    m_listeners.clear();
    auto dependencies = std::move(m_dependencies);
    m_dependencies.clear();
    // Dropping the edges can cascade: an auto-dispose dependency left without users goes too.
    for (auto& [dependency, seenVersion] : dependencies) {
        dependency->m_dependents.erase(this);
        m_container->maybeDispose(*dependency);
    }
}

// ---------------------------------------------------------------- ProviderContainer

ProviderContainer::ProviderContainer(std::vector<Override> overrides) : m_overrides(std::move(overrides)) {}

ProviderContainer::~ProviderContainer() {
    // Keeps maybeDispose from erasing entries while the loop walks m_elements. Elements are all
    // disposed before any is freed, because dispose reaches into the m_dependents of others.
    m_destroying = true;
    *m_alive = false;
    for (auto& [provider, element] : m_elements)
        element->dispose();
    m_elements.clear();
    if (g_globalContainer == this)
        g_globalContainer = nullptr;
}

ProviderContainer* ProviderContainer::global() {
    return g_globalContainer;
}

void ProviderContainer::setGlobal(ProviderContainer* container) {
    g_globalContainer = container;
}

ProviderElement& ProviderContainer::elementFor(const ProviderBase& provider) {
    auto it = m_elements.find(&provider);
    if (it == m_elements.end()) {
        std::unique_ptr<ProviderElement> element;
        // The last override naming this provider, or else its family, wins.
        for (auto o = m_overrides.rbegin(); o != m_overrides.rend() && !element; ++o) {
            if (o->target == &provider)
                element = o->makeElement(*this, provider);
        }
        // Runs only if no override names the provider itself. With overrides {entry, its family}
        // the entry's is used, although the family's comes later.
        for (auto o = m_overrides.rbegin(); o != m_overrides.rend() && !element; ++o) {
            if (provider.family() && o->target == provider.family())
                element = o->makeElement(*this, provider);
        }
        if (!element)
            element = provider.createElement(*this);
        // Stored before it is built, so a body that reads its own provider finds the element under
        // construction and gets ProviderCycle instead of endless recursion.
        it = m_elements.emplace(&provider, std::move(element)).first;
        if (provider.lifetime() == ProviderLifetime::autoDispose)
            scheduleDisposeCheck(provider);
    }
    ProviderElement& element = *it->second;
    element.ensureFresh();
    return element;
}

bool ProviderContainer::exists(const ProviderBase& provider) const {
    return m_elements.count(&provider) > 0;
}

void ProviderContainer::invalidate(const ProviderBase& provider) {
    auto it = m_elements.find(&provider);
    if (it != m_elements.end())
        it->second->invalidate();
}

// Outside a flush the work is done before this returns. During one, for example when a listener
// sets a notifier's state, it only requests another pass, which avoids recursion.
void ProviderContainer::scheduleFlush() {
    if (m_flushing) {
        m_flushAgain = true;
        return;
    }
    flush();
}

void ProviderContainer::flush() {
    m_flushing = true;
    do {
        m_flushAgain = false;
        // Stale elements somebody listens to are rebuilt now; the rest wait for a read.
        std::vector<const ProviderBase*> due;
        for (const auto& [provider, element] : m_elements) {
            if (element->m_stale && element->hasListeners())
                due.push_back(provider);
        }
        // Goes by key and looks each one up again, since a rebuild can add or dispose elements and
        // invalidate iterators.
        for (const ProviderBase* provider : due) {
            auto it = m_elements.find(provider);
            if (it == m_elements.end())
                continue;
            try {
                it->second->ensureFresh();
            } catch (...) {
                // A failed build is kept in the element and rethrown to its readers.
            }
        }
    } while (m_flushAgain);
    m_flushing = false;
}

void ProviderContainer::scheduleDisposeCheck(const ProviderBase& provider) {
    // A provider read once without a listener goes at the next turn of the loop.
    std::weak_ptr<bool> alive = m_alive;
    const ProviderBase* key = &provider;
    // The delay gives the reader time to attach a listener or an edge. By then the container or
    // the element may be gone, hence the flag and the fresh lookup.
    QTimer::singleShot(0, [this, alive, key] {
        auto locked = alive.lock();
        if (!locked || !*locked)
            return;
        auto it = m_elements.find(key);
        if (it != m_elements.end())
            maybeDispose(*it->second);
    });
}

// Safe to call on any element still in use: it returns without effect. Otherwise the element is
// destroyed, so callers must not touch the reference afterwards.
void ProviderContainer::maybeDispose(ProviderElement& element) {
    if (m_destroying || element.m_building || element.m_disposed)
        return;
    if (element.provider().lifetime() != ProviderLifetime::autoDispose)
        return;
    if (element.hasListeners() || element.hasDependents())
        return;
    const ProviderBase* key = &element.provider();
    auto it = m_elements.find(key);
    if (it == m_elements.end())
        return;
    std::unique_ptr<ProviderElement> owned = std::move(it->second);
    // Removed from the map before disposal, so a read from a dispose hook makes a new element
    // rather than finding the dying one.
    m_elements.erase(it);
    owned->dispose();
}

// ---------------------------------------------------------------- ProviderSubscription

ProviderSubscription::ProviderSubscription(ProviderContainer* container, const ProviderBase* provider, int id)
    : m_container(container), m_provider(provider), m_id(id) {}

ProviderSubscription::ProviderSubscription(ProviderSubscription&& other) noexcept {
    *this = std::move(other);
}

ProviderSubscription& ProviderSubscription::operator=(ProviderSubscription&& other) noexcept {
    if (this != &other) {
        // Unregisters the listener held so far before taking over the other. The source is left
        // without a container, so its destructor does nothing.
        reset();
        m_container = std::exchange(other.m_container, nullptr);
        m_provider = std::exchange(other.m_provider, nullptr);
        m_id = std::exchange(other.m_id, 0);
        m_containerAlive = std::move(other.m_containerAlive);
    }
    return *this;
}

ProviderSubscription::~ProviderSubscription() {
    reset();
}

void ProviderSubscription::reset() {
    // Cleared first, so a repeated or nested reset does nothing.
    ProviderContainer* container = std::exchange(m_container, nullptr);
    if (!container)
        return;
    // The flag is false while the container is being destroyed and expired afterwards; in both
    // cases its elements must not be touched.
    auto alive = m_containerAlive.lock();
    if (!alive || !*alive)
        return;
    auto it = container->m_elements.find(m_provider);
    if (it == container->m_elements.end())
        return;
    it->second->removeListener(m_id);
    container->maybeDispose(*it->second);
}

}  // namespace kx

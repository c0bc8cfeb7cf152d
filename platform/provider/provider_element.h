// The non-template core of the provider container: one element per created provider
// (or family entry), its dependency edges, listeners and dispose hooks.
//
// Change propagation is push-then-pull: a changed element bumps its version and marks
// every transitive dependent stale; stale elements that someone listens to are then
// brought up to date, each pulling its dependencies first. An element rebuilds only
// when a dependency's version really moved, so a diamond rebuilds its bottom once and
// a rebuilt value equal to the old one stops the wave.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace kx {

class ProviderContainer;
class ProviderElement;
class Ref;

enum class ProviderLifetime {
    keepAlive,    // lives as long as the container once created
    autoDispose,  // dropped when its last listener or dependent goes
};

// Thrown by a provider that has to be supplied when the container is made.
class ProviderNotOverridden : public std::runtime_error {
public:
    explicit ProviderNotOverridden(const QString& providerName);
};

// Thrown when a provider depends on itself through its dependencies.
class ProviderCycle : public std::logic_error {
public:
    explicit ProviderCycle(const QString& providerName);
};

// The identity of a provider. Providers are global constants; their state lives in
// the container's elements.
class ProviderBase {
public:
    ProviderBase(QString name, ProviderLifetime lifetime, const ProviderBase* family = nullptr);
    virtual ~ProviderBase();
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;

    const QString& name() const { return m_name; }
    ProviderLifetime lifetime() const { return m_lifetime; }
    // The family this provider is an entry of, or null.
    const ProviderBase* family() const { return m_family; }

    virtual std::unique_ptr<ProviderElement> createElement(ProviderContainer& container) const = 0;

private:
    QString m_name;
    ProviderLifetime m_lifetime;
    const ProviderBase* m_family;
};

// Replaces a provider (or every entry of a family) in one container.
struct Override {
    const ProviderBase* target = nullptr;
    std::function<std::unique_ptr<ProviderElement>(ProviderContainer&, const ProviderBase&)> makeElement;
};

class ProviderElement {
public:
    ProviderElement(ProviderContainer& container, const ProviderBase& provider);
    virtual ~ProviderElement();
    ProviderElement(const ProviderElement&) = delete;
    ProviderElement& operator=(const ProviderElement&) = delete;

    const ProviderBase& provider() const { return *m_provider; }
    ProviderContainer& container() const { return *m_container; }
    std::uint64_t version() const { return m_version; }
    bool hasListeners() const { return !m_listeners.empty(); }
    bool hasDependents() const { return !m_dependents.empty(); }

    // Builds on first use and rebuilds when stale; rethrows a failed synchronous build.
    void ensureFresh();
    // Marks the element for a rebuild on its next read (or now, if it is listened to).
    void invalidate();

    int addListener(std::function<void()> callback);
    void removeListener(int id);

    // Called by subclasses when their exposed value changed outside of a build
    // (a notifier's new state, an async result).
    void markChanged();

protected:
    // Computes the value. Returns true when the exposed value changed.
    virtual bool performBuild(Ref& ref) = 0;
    // Drops the value and stops any work in flight.
    virtual void clearValue() {}

public:
    void rethrowBuildError() const;

protected:
    // The ref of the build in progress (or the last one), kept alive by async work.
    std::shared_ptr<Ref> currentRef() const { return m_ref; }

private:
    friend class ProviderContainer;
    friend class Ref;

    void build();
    void dispose();
    void addDependency(ProviderElement* dependency);
    void notifyListeners();
    void markDependentsStale();

    ProviderContainer* m_container;
    const ProviderBase* m_provider;
    std::uint64_t m_version = 0;
    bool m_built = false;
    bool m_stale = false;
    bool m_forceRebuild = false;
    bool m_building = false;
    bool m_disposed = false;
    std::exception_ptr m_buildError;

    // Dependencies of the last build with the version each had then.
    std::map<ProviderElement*, std::uint64_t> m_dependencies;
    std::set<ProviderElement*> m_dependents;
    std::map<int, std::function<void()>> m_listeners;
    int m_nextListenerId = 1;
    std::shared_ptr<Ref> m_ref;
};

}  // namespace kx

// The provider container: owns the elements of every provider read through it.
// Everything runs on the thread that owns the container (the UI loop); no locks.
#pragma once

#include "platform/provider/provider_element.h"
#include "platform/provider/ref.h"

#include <QObject>

#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kx {

class ProviderSubscription;

class ProviderContainer {
public:
    // Overrides apply in the order given; a later one for the same provider wins.
    explicit ProviderContainer(std::vector<Override> overrides = {});
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    // The container the running app uses; QML state objects find it here.
    static ProviderContainer* global();
    static void setGlobal(ProviderContainer* container);

    template <typename P>
    auto read(const P& provider) {
        return P::valueOf(elementFor(provider));
    }

    // Notifier-style providers: the state holder object.
    template <typename P>
    auto& notifier(const P& provider) {
        return P::notifierOf(elementFor(provider));
    }

    // Calls back with the new value after every change; optionally once at once.
    template <typename P, typename F>
    ProviderSubscription listen(const P& provider, F callback, bool fireImmediately = false);

    void invalidate(const ProviderBase& provider);
    template <typename P>
    auto refresh(const P& provider) {
        invalidate(provider);
        return read(provider);
    }

    bool exists(const ProviderBase& provider) const;

    // Expires when the container goes: work that waits across turns checks it before
    // touching the container again.
    std::weak_ptr<const bool> lifetime() const { return m_alive; }

    // Internal, used by elements and refs.
    ProviderElement& elementFor(const ProviderBase& provider);
    void scheduleFlush();
    void scheduleDisposeCheck(const ProviderBase& provider);
    void maybeDispose(ProviderElement& element);

private:
    friend class ProviderSubscription;
    void flush();

    std::vector<Override> m_overrides;
    std::unordered_map<const ProviderBase*, std::unique_ptr<ProviderElement>> m_elements;
    bool m_flushing = false;
    bool m_flushAgain = false;
    bool m_destroying = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Keeps a listener registered; unregisters (and lets an auto-dispose provider go) when
// destroyed or reset.
class ProviderSubscription {
public:
    ProviderSubscription() = default;
    ProviderSubscription(ProviderContainer* container, const ProviderBase* provider, int id);
    ProviderSubscription(ProviderSubscription&& other) noexcept;
    ProviderSubscription& operator=(ProviderSubscription&& other) noexcept;
    ~ProviderSubscription();

    void reset();
    bool active() const { return m_container != nullptr; }

private:
    ProviderContainer* m_container = nullptr;
    const ProviderBase* m_provider = nullptr;
    int m_id = 0;
    std::weak_ptr<bool> m_containerAlive;
    friend class ProviderContainer;
};

template <typename P, typename F>
ProviderSubscription ProviderContainer::listen(const P& provider, F callback, bool fireImmediately) {
    ProviderElement& element = elementFor(provider);
    if (fireImmediately)
        callback(P::valueOf(element));
    const ProviderBase* key = &provider;
    int id = element.addListener([this, key, cb = std::move(callback)]() mutable {
        cb(P::valueOf(elementFor(*key)));
    });
    ProviderSubscription subscription(this, &provider, id);
    subscription.m_containerAlive = m_alive;
    return subscription;
}

// Ref methods that need the container's definition.
template <typename P>
auto Ref::watch(const P& provider) {
    ProviderElement& dependency = dependOn(provider);
    return P::valueOf(dependency);
}

template <typename P>
auto Ref::read(const P& provider) {
    return P::valueOf(m_element->container().elementFor(provider));
}

template <typename P, typename F>
void Ref::listen(const P& provider, F callback) {
    auto subscription = std::make_shared<ProviderSubscription>(
        m_element->container().listen(provider, std::move(callback)));
    onDispose([subscription] { subscription->reset(); });
}

}  // namespace kx

// What a provider's body sees of the container during one build: it watches or reads
// other providers, registers dispose hooks, and can tell after an await whether its
// build is still the current one.
#pragma once

#include <functional>
#include <vector>

namespace kx {

class ProviderBase;
class ProviderContainer;
class ProviderElement;

class Ref {
public:
    explicit Ref(ProviderElement* element) : m_element(element) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Reads another provider and rebuilds this one when it changes.
    template <typename P>
    auto watch(const P& provider);
    // Reads another provider once, without subscribing.
    template <typename P>
    auto read(const P& provider);
    // Calls back on each change of another provider until this build is disposed.
    template <typename P, typename F>
    void listen(const P& provider, F callback);

    // Runs before the next build and when the provider is disposed (last in, first out).
    void onDispose(std::function<void()> hook) { m_disposeHooks.push_back(std::move(hook)); }
    // Asks for a rebuild, as a dependency change would.
    void invalidateSelf();
    // False once a newer build replaced this one or the provider was disposed.
    bool mounted() const { return m_mounted; }

    ProviderContainer& container() const;

private:
    friend class ProviderElement;
    ProviderElement& dependOn(const ProviderBase& provider);
    void unmount();

    ProviderElement* m_element;
    bool m_mounted = true;
    std::vector<std::function<void()>> m_disposeHooks;
};

}  // namespace kx

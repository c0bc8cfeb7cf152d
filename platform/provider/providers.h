// The kinds of provider: a plain value computed by a body, a notifier (a state holder
// with methods that set its state), an asynchronous value (a coroutine body), an async
// notifier, a stream of values, and families of each keyed by a value.
//
//   const kx::Provider<int> answerProvider("answerProvider", [](kx::Ref&) { return 42; });
//   const auto deviceKindProvider = kx::Provider<DeviceKind>::mustOverride("deviceKindProvider");
//   kx::ProviderContainer container({deviceKindProvider.overrideWithValue(DeviceKind::desktop)});
#pragma once

#include "platform/async/spawn.h"
#include "platform/provider/async_value.h"
#include "platform/provider/provider_container.h"

#include <QCoro/QCoroTask>

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kx {

namespace detail {
template <typename T>
bool sameValue(const T& a, const T& b) {
    if constexpr (std::equality_comparable<T>)
        return a == b;
    else
        return false;
}

[[noreturn]] void throwNotOverridden(const QString& name);
}  // namespace detail

// ---------------------------------------------------------------- plain values

template <typename T>
class ValueElement : public ProviderElement {
public:
    using Body = std::function<T(Ref&)>;
    ValueElement(ProviderContainer& c, const ProviderBase& p, Body body)
        : ProviderElement(c, p), m_body(std::move(body)) {}

    const T& value() const {
        rethrowBuildError();
        return *m_value;
    }

protected:
    bool performBuild(Ref& ref) override {
        T next = m_body(ref);
        const bool changed = !m_value || !detail::sameValue(*m_value, next);
        m_value = std::move(next);
        return changed;
    }
    void clearValue() override { m_value.reset(); }

private:
    Body m_body;
    std::optional<T> m_value;
};

template <typename T>
class Provider : public ProviderBase {
public:
    using Value = T;
    using Body = std::function<T(Ref&)>;

    Provider(QString name, Body body, ProviderLifetime lifetime = ProviderLifetime::keepAlive,
             const ProviderBase* family = nullptr)
        : ProviderBase(std::move(name), lifetime, family), m_body(std::move(body)) {}

    // A provider that start-up must supply; reading it otherwise fails with its name.
    static Provider mustOverride(const QString& name) {
        return Provider(name, [name](Ref&) -> T { detail::throwNotOverridden(name); });
    }
    Provider(Provider&& other) noexcept
        : ProviderBase(other.name(), other.lifetime(), other.family()), m_body(std::move(other.m_body)) {}

    Override overrideWithValue(T value) const {
        return overrideWith([value](Ref&) { return value; });
    }
    Override overrideWith(Body body) const {
        return {this, [body](ProviderContainer& c, const ProviderBase& p) {
                    return std::make_unique<ValueElement<T>>(c, p, body);
                }};
    }

    std::unique_ptr<ProviderElement> createElement(ProviderContainer& c) const override {
        return std::make_unique<ValueElement<T>>(c, *this, m_body);
    }
    static T valueOf(ProviderElement& e) { return static_cast<ValueElement<T>&>(e).value(); }

private:
    Body m_body;
};

// ---------------------------------------------------------------- notifiers

template <typename S>
class Notifier {
public:
    using State = S;
    virtual ~Notifier() = default;

    // Computes the first state; runs again when a watched provider changes.
    virtual S build(Ref& ref) = 0;

    const S& state() const { return *m_state; }
    // Replaces the state; listeners hear of it only when it differs.
    void setState(S next) {
        if (m_building || !m_element) {
            m_state = std::move(next);
            return;
        }
        if (m_state && detail::sameValue(*m_state, next))
            return;
        m_state = std::move(next);
        m_element->markChanged();
    }

protected:
    // The current build's ref, for reading other providers from methods.
    Ref& ref() const { return *m_ref; }

private:
    template <typename N>
    friend class NotifierElement;
    ProviderElement* m_element = nullptr;
    Ref* m_ref = nullptr;
    bool m_building = false;
    std::optional<S> m_state;
};

template <typename N>
class NotifierElement : public ProviderElement {
public:
    using State = typename N::State;
    using Factory = std::function<std::unique_ptr<N>()>;
    NotifierElement(ProviderContainer& c, const ProviderBase& p, Factory factory)
        : ProviderElement(c, p), m_factory(std::move(factory)) {}

    N& notifier() {
        rethrowBuildError();
        return *m_notifier;
    }
    State state() {
        rethrowBuildError();
        return m_notifier->state();
    }

protected:
    bool performBuild(Ref& ref) override {
        if (!m_notifier) {
            m_notifier = m_factory();
            m_notifier->m_element = this;
        }
        std::optional<State> previous = m_notifier->m_state;
        m_notifier->m_ref = &ref;
        m_notifier->m_building = true;
        try {
            State next = m_notifier->build(ref);
            m_notifier->m_building = false;
            m_notifier->m_state = std::move(next);
        } catch (...) {
            m_notifier->m_building = false;
            throw;
        }
        return !previous || !detail::sameValue(*previous, *m_notifier->m_state);
    }
    void clearValue() override { m_notifier.reset(); }

private:
    Factory m_factory;
    std::unique_ptr<N> m_notifier;
};

template <typename N>
class NotifierProvider : public ProviderBase {
public:
    using State = typename N::State;
    using Factory = std::function<std::unique_ptr<N>()>;

    explicit NotifierProvider(QString name, ProviderLifetime lifetime = ProviderLifetime::keepAlive)
        : NotifierProvider(std::move(name), [] { return std::make_unique<N>(); }, lifetime) {}
    NotifierProvider(QString name, Factory factory, ProviderLifetime lifetime = ProviderLifetime::keepAlive,
                     const ProviderBase* family = nullptr)
        : ProviderBase(std::move(name), lifetime, family), m_factory(std::move(factory)) {}

    Override overrideWith(Factory factory) const {
        return {this, [factory](ProviderContainer& c, const ProviderBase& p) {
                    return std::make_unique<NotifierElement<N>>(c, p, factory);
                }};
    }

    std::unique_ptr<ProviderElement> createElement(ProviderContainer& c) const override {
        return std::make_unique<NotifierElement<N>>(c, *this, m_factory);
    }
    static State valueOf(ProviderElement& e) { return static_cast<NotifierElement<N>&>(e).state(); }
    static N& notifierOf(ProviderElement& e) { return static_cast<NotifierElement<N>&>(e).notifier(); }

private:
    Factory m_factory;
};

// ---------------------------------------------------------------- async values

template <typename T>
class FutureElement : public ProviderElement {
public:
    using Body = std::function<QCoro::Task<T>(Ref&)>;
    FutureElement(ProviderContainer& c, const ProviderBase& p, Body body)
        : ProviderElement(c, p), m_body(std::move(body)) {}
    ~FutureElement() override { *m_alive = false; }

    AsyncValue<T> state() const {
        rethrowBuildError();
        return m_state;
    }

    // Sets the state from outside a build (async notifiers).
    void setState(AsyncValue<T> next) {
        ++m_generation;  // a load still running must not overwrite this
        m_state = std::move(next);
        if (!m_inBuild)
            markChanged();
    }

protected:
    virtual QCoro::Task<T> startLoad(Ref& ref) { return m_body(ref); }

    bool performBuild(Ref& ref) override {
        const std::uint64_t generation = ++m_generation;
        m_state = m_state.asLoading();
        m_inBuild = true;
        std::shared_ptr<bool> alive = m_alive;
        std::shared_ptr<Ref> keepRef = currentRef();
        auto finish = [this, alive, generation, keepRef](auto apply) {
            if (!*alive || generation != m_generation)
                return;  // a newer load started, or the provider is gone
            m_state = apply(m_state);
            if (!m_inBuild)
                markChanged();
        };
        try {
            spawn(startLoad(ref),
                  [finish](T value) mutable {
                      finish([&](const AsyncValue<T>& s) { return s.withData(std::move(value)); });
                  },
                  [finish](std::exception_ptr error) {
                      finish([&](const AsyncValue<T>& s) { return s.withError(error); });
                  });
        } catch (...) {
            m_state = m_state.withError(std::current_exception());
        }
        m_inBuild = false;
        return true;
    }
    void clearValue() override {
        ++m_generation;
        m_state = AsyncValue<T>::loading();
    }

private:
    Body m_body;
    AsyncValue<T> m_state = AsyncValue<T>::loading();
    std::uint64_t m_generation = 0;
    bool m_inBuild = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

template <typename T>
class FutureProvider : public ProviderBase {
public:
    using Value = T;
    using Body = std::function<QCoro::Task<T>(Ref&)>;

    FutureProvider(QString name, Body body, ProviderLifetime lifetime = ProviderLifetime::keepAlive,
                   const ProviderBase* family = nullptr)
        : ProviderBase(std::move(name), lifetime, family), m_body(std::move(body)) {}

    Override overrideWithValue(T value) const {
        return overrideWith([value](Ref&) -> QCoro::Task<T> { co_return value; });
    }
    Override overrideWith(Body body) const {
        return {this, [body](ProviderContainer& c, const ProviderBase& p) {
                    return std::make_unique<FutureElement<T>>(c, p, body);
                }};
    }

    std::unique_ptr<ProviderElement> createElement(ProviderContainer& c) const override {
        return std::make_unique<FutureElement<T>>(c, *this, m_body);
    }
    static AsyncValue<T> valueOf(ProviderElement& e) { return static_cast<FutureElement<T>&>(e).state(); }

private:
    Body m_body;
};

// An async state holder: build() loads the first value; methods may set new states.
template <typename T>
class AsyncNotifier : public std::enable_shared_from_this<AsyncNotifier<T>> {
public:
    using Value = T;
    virtual ~AsyncNotifier() = default;
    virtual QCoro::Task<T> build(Ref& ref) = 0;

    // Loading once the provider's element is gone.
    AsyncValue<T> state() const { return m_element ? m_element->state() : AsyncValue<T>::loading(); }
    // Ignored once the element is gone.
    void setState(AsyncValue<T> next) {
        if (m_element)
            m_element->setState(std::move(next));
    }
    // True while the provider's element lives and this is its notifier. Work that outlives
    // the element keeps the notifier itself alive (`keepAlive`) and checks this before it
    // publishes, so a notifier the container threw away never overwrites a successor.
    bool isLive() const { return m_element != nullptr; }

protected:
    Ref& ref() const { return *m_ref; }
    // The notifier as its own owner, for coroutines that may run past the element.
    template <typename Self>
    std::shared_ptr<Self> keepAlive() {
        return std::static_pointer_cast<Self>(this->shared_from_this());
    }

private:
    template <typename N>
    friend class AsyncNotifierElement;
    FutureElement<T>* m_element = nullptr;
    Ref* m_ref = nullptr;
};

template <typename N>
class AsyncNotifierElement : public FutureElement<typename N::Value> {
public:
    using T = typename N::Value;
    using Factory = std::function<std::unique_ptr<N>()>;
    AsyncNotifierElement(ProviderContainer& c, const ProviderBase& p, Factory factory)
        : FutureElement<T>(c, p, {}), m_factory(std::move(factory)) {}
    ~AsyncNotifierElement() override {
        if (m_notifier) {
            m_notifier->m_element = nullptr;
            m_notifier->m_ref = nullptr;
        }
    }

    N& notifier() {
        this->rethrowBuildError();
        return *m_notifier;
    }

protected:
    QCoro::Task<T> startLoad(Ref& ref) override {
        if (!m_notifier) {
            m_notifier = std::shared_ptr<N>(m_factory());
            m_notifier->m_element = this;
        }
        m_notifier->m_ref = &ref;
        return m_notifier->build(ref);
    }

private:
    Factory m_factory;
    std::shared_ptr<N> m_notifier;
};

template <typename N>
class AsyncNotifierProvider : public ProviderBase {
public:
    using T = typename N::Value;
    using Factory = std::function<std::unique_ptr<N>()>;

    explicit AsyncNotifierProvider(QString name, ProviderLifetime lifetime = ProviderLifetime::keepAlive)
        : AsyncNotifierProvider(std::move(name), [] { return std::make_unique<N>(); }, lifetime) {}
    AsyncNotifierProvider(QString name, Factory factory, ProviderLifetime lifetime = ProviderLifetime::keepAlive,
                          const ProviderBase* family = nullptr)
        : ProviderBase(std::move(name), lifetime, family), m_factory(std::move(factory)) {}

    Override overrideWith(Factory factory) const {
        return {this, [factory](ProviderContainer& c, const ProviderBase& p) {
                    return std::make_unique<AsyncNotifierElement<N>>(c, p, factory);
                }};
    }

    std::unique_ptr<ProviderElement> createElement(ProviderContainer& c) const override {
        return std::make_unique<AsyncNotifierElement<N>>(c, *this, m_factory);
    }
    static AsyncValue<T> valueOf(ProviderElement& e) { return static_cast<FutureElement<T>&>(e).state(); }
    static N& notifierOf(ProviderElement& e) { return static_cast<AsyncNotifierElement<N>&>(e).notifier(); }

private:
    Factory m_factory;
};

// ---------------------------------------------------------------- streams

template <typename T>
class StreamElement;

// What a stream provider's body hands its values and failures to. Copies share one
// build: once that build is replaced or disposed, whatever they are given is dropped.
template <typename T>
class StreamSink {
public:
    void add(T value) const {
        if (auto* element = live())
            element->receive(element->m_state.withData(std::move(value)));
    }
    void addError(std::exception_ptr error) const {
        if (auto* element = live())
            element->receive(element->m_state.withError(std::move(error)));
    }
    // False once the build this sink belongs to is over.
    bool active() const { return live() != nullptr; }

private:
    friend class StreamElement<T>;
    StreamSink(StreamElement<T>* element, std::shared_ptr<bool> alive, std::uint64_t generation)
        : m_element(element), m_alive(std::move(alive)), m_generation(generation) {}
    StreamElement<T>* live() const {
        if (!*m_alive || m_element->m_generation != m_generation)
            return nullptr;
        return m_element;
    }

    StreamElement<T>* m_element;
    std::shared_ptr<bool> m_alive;
    std::uint64_t m_generation;
};

// Loading until the first value; then data for each value. A failure keeps the last
// value. A rebuild is loading again with the last value kept, and its body starts a new
// stream; the old one ends through the dispose hooks its body registered.
template <typename T>
class StreamElement : public ProviderElement {
public:
    using Body = std::function<void(Ref&, StreamSink<T>)>;
    StreamElement(ProviderContainer& c, const ProviderBase& p, Body body)
        : ProviderElement(c, p), m_body(std::move(body)) {}
    ~StreamElement() override { *m_alive = false; }

    AsyncValue<T> state() const {
        rethrowBuildError();
        return m_state;
    }

protected:
    bool performBuild(Ref& ref) override {
        const std::uint64_t generation = ++m_generation;
        m_state = m_state.asLoading();
        m_inBuild = true;
        try {
            m_body(ref, StreamSink<T>(this, m_alive, generation));
        } catch (...) {
            m_state = m_state.withError(std::current_exception());
        }
        m_inBuild = false;
        return true;
    }
    void clearValue() override {
        ++m_generation;
        m_state = AsyncValue<T>::loading();
    }

private:
    friend class StreamSink<T>;
    void receive(AsyncValue<T> next) {
        m_state = std::move(next);
        if (!m_inBuild)
            markChanged();
    }

    Body m_body;
    AsyncValue<T> m_state = AsyncValue<T>::loading();
    std::uint64_t m_generation = 0;
    bool m_inBuild = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A value that arrives again and again: the body subscribes to its source, hands every
// value to the sink, and registers the unsubscribe with ref.onDispose.
//
//   const StreamProvider<int> ticks("ticks", [](Ref& ref, StreamSink<int> sink) {
//       auto* timer = new QTimer;
//       QObject::connect(timer, &QTimer::timeout, [sink, n = 0]() mutable { sink.add(++n); });
//       timer->start(1000);
//       ref.onDispose([timer] { delete timer; });
//   });
template <typename T>
class StreamProvider : public ProviderBase {
public:
    using Value = T;
    using Body = typename StreamElement<T>::Body;

    StreamProvider(QString name, Body body, ProviderLifetime lifetime = ProviderLifetime::keepAlive,
                   const ProviderBase* family = nullptr)
        : ProviderBase(std::move(name), lifetime, family), m_body(std::move(body)) {}

    // A stream of this one value.
    Override overrideWithValue(T value) const {
        return overrideWith([value](Ref&, StreamSink<T> sink) { sink.add(value); });
    }
    Override overrideWith(Body body) const {
        return {this, [body](ProviderContainer& c, const ProviderBase& p) {
                    return std::make_unique<StreamElement<T>>(c, p, body);
                }};
    }

    std::unique_ptr<ProviderElement> createElement(ProviderContainer& c) const override {
        return std::make_unique<StreamElement<T>>(c, *this, m_body);
    }
    static AsyncValue<T> valueOf(ProviderElement& e) { return static_cast<StreamElement<T>&>(e).state(); }

private:
    Body m_body;
};

// ---------------------------------------------------------------- families

// One provider per key, made on first use. `P` is the entry's provider kind; the
// body gets the key after the ref. Keys need operator<.
template <typename P, typename Key>
class ProviderFamily : public ProviderBase {
public:
    // Builds the entry for a key, given the entry's name and this family.
    using EntryMaker = std::function<std::unique_ptr<P>(const QString&, const ProviderBase*, const Key&)>;

    ProviderFamily(QString name, EntryMaker maker, ProviderLifetime lifetime = ProviderLifetime::keepAlive)
        : ProviderBase(std::move(name), lifetime), m_maker(std::move(maker)) {}

    const P& operator()(const Key& key) const {
        auto it = m_entries.find(key);
        if (it == m_entries.end())
            it = m_entries.emplace(key, m_maker(name(), this, key)).first;
        return *it->second;
    }

    // Replaces every entry in one container. `forKey` gets the key and answers what the
    // entry kind's own overrideWith takes (a body, or a notifier factory).
    template <typename F>
    Override overrideWith(F forKey) const {
        return {this, [this, forKey](ProviderContainer& c, const ProviderBase& entry) {
                    const P& typed = static_cast<const P&>(entry);
                    return typed.overrideWith(forKey(keyOf(entry))).makeElement(c, entry);
                }};
    }

    std::unique_ptr<ProviderElement> createElement(ProviderContainer&) const override {
        throw std::logic_error("a family is read through its entries");
    }

    const Key& keyOf(const ProviderBase& entry) const {
        for (const auto& [key, provider] : m_entries) {
            if (provider.get() == &entry)
                return key;
        }
        throw std::logic_error("not an entry of this family");
    }

private:
    EntryMaker m_maker;
    mutable std::map<Key, std::unique_ptr<P>> m_entries;
};

// Families of plain values and of async values, with bodies taking the key.
template <typename T, typename Key>
ProviderFamily<Provider<T>, Key> providerFamily(QString name, std::function<T(Ref&, const Key&)> body,
                                                ProviderLifetime lifetime = ProviderLifetime::keepAlive) {
    return ProviderFamily<Provider<T>, Key>(
        std::move(name),
        [body, lifetime](const QString& n, const ProviderBase* family, const Key& key) {
            return std::make_unique<Provider<T>>(
                n, [body, key](Ref& ref) { return body(ref, key); }, lifetime, family);
        },
        lifetime);
}

template <typename T, typename Key>
ProviderFamily<FutureProvider<T>, Key> futureProviderFamily(
    QString name, std::function<QCoro::Task<T>(Ref&, const Key&)> body,
    ProviderLifetime lifetime = ProviderLifetime::keepAlive) {
    return ProviderFamily<FutureProvider<T>, Key>(
        std::move(name),
        [body, lifetime](const QString& n, const ProviderBase* family, const Key& key) {
            return std::make_unique<FutureProvider<T>>(
                n, [body, key](Ref& ref) { return body(ref, key); }, lifetime, family);
        },
        lifetime);
}

// Notifier families: the notifier is made from the key.
template <typename N, typename Key>
ProviderFamily<NotifierProvider<N>, Key> notifierProviderFamily(
    QString name, ProviderLifetime lifetime = ProviderLifetime::keepAlive) {
    return ProviderFamily<NotifierProvider<N>, Key>(
        std::move(name),
        [lifetime](const QString& n, const ProviderBase* family, const Key& key) {
            return std::make_unique<NotifierProvider<N>>(
                n, [key] { return std::make_unique<N>(key); }, lifetime, family);
        },
        lifetime);
}

template <typename N, typename Key>
ProviderFamily<AsyncNotifierProvider<N>, Key> asyncNotifierProviderFamily(
    QString name, ProviderLifetime lifetime = ProviderLifetime::keepAlive) {
    return ProviderFamily<AsyncNotifierProvider<N>, Key>(
        std::move(name),
        [lifetime](const QString& n, const ProviderBase* family, const Key& key) {
            return std::make_unique<AsyncNotifierProvider<N>>(
                n, [key] { return std::make_unique<N>(key); }, lifetime, family);
        },
        lifetime);
}

}  // namespace kx

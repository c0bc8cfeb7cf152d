// A device for shell tests: a provider container standing for a phone, desktop or TV,
// installed as the app's container, with a signed-in session (so the router shows shell
// pages), the configuration's switches, a counting home refresh and an exit that is
// recorded instead of performed.
#pragma once

#include "app/home_refresh.h"
#include "core/config/app_config_provider.h"
#include "core/config/config_features_provider.h"
#include "device_scope.h"
#include "services/session/session_controller.h"
#include "ui/nav/app_exit.h"
#include "ui/nav/app_router.h"

#include <QCoro/QCoroTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace shelltest {

class SignedInSession : public kx::SessionController {
public:
    QCoro::Task<kx::SessionState> build(kx::Ref&) override {
        co_return kx::SignedIn{.user = {.id = QStringLiteral("u1")}};
    }
};

// A configuration that never arrives: the shell's banner then has nothing to show and
// nothing is fetched.
class NoConfig : public kx::AppConfigNotifier {
public:
    QCoro::Task<kx::LoadedConfig> build(kx::Ref&) override {
        for (;;)
            co_await QCoro::sleepFor(std::chrono::hours(1));
    }
};

struct Counters {
    int homeRefreshes = 0;
    int exits = 0;
};

// Switches as a loaded configuration gives them; none: no configuration yet.
inline std::optional<kx::ConfigFeatures> features(bool shop, bool hoatHinh) {
    kx::ConfigFeatures f;
    f.shop = shop;
    f.hoatHinh = hoatHinh;
    return f;
}

class ShellDevice {
public:
    // `more` overrides come last, so they win over these.
    explicit ShellDevice(kx::DeviceKind kind, std::optional<kx::ConfigFeatures> config = features(true, true),
                         std::vector<kx::Override> more = {})
        : m_counters(std::make_shared<Counters>()), m_scope(kind, false, overrides(config, std::move(more))) {}

    kx::ProviderContainer& container() { return m_scope.container(); }
    kx::Router& router() { return *container().read(kx::routerProvider); }
    int homeRefreshes() const { return m_counters->homeRefreshes; }
    int exits() const { return m_counters->exits; }

private:
    std::vector<kx::Override> overrides(std::optional<kx::ConfigFeatures> config, std::vector<kx::Override> more) {
        std::vector<kx::Override> all{
            kx::sessionControllerProvider.overrideWith([] { return std::make_unique<SignedInSession>(); }),
            kx::configFeaturesProvider.overrideWithValue(config),
            kx::appConfigProvider.overrideWith([] { return std::make_unique<NoConfig>(); }),
            kx::homeRefresherProvider.overrideWithValue(
                [counters = m_counters](kx::ProviderContainer&) { ++counters->homeRefreshes; }),
            kx::appExitProvider.overrideWithValue([counters = m_counters] { ++counters->exits; })};
        for (kx::Override& o : more)
            all.push_back(std::move(o));
        return all;
    }

    std::shared_ptr<Counters> m_counters;
    kxtest::DeviceScope m_scope;
};

}  // namespace shelltest

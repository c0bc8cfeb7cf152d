/*
 * Puts a container with a chosen device in the global place and restores the earlier one at the
 * end.
 */
#include "device_scope.h"

namespace kxtest {

namespace {
std::vector<kx::Override> deviceOverrides(kx::DeviceKind kind, bool isTablet, std::vector<kx::Override> more) {
    std::vector<kx::Override> overrides{kx::deviceKindProvider.overrideWithValue(kind),
                                        kx::isTabletProvider.overrideWithValue(isTablet)};
    for (auto& o : more)
        overrides.push_back(std::move(o));
    return overrides;
}
}  // namespace

DeviceScope::DeviceScope(kx::DeviceKind kind, bool isTablet, std::vector<kx::Override> more)
    : m_container(std::make_unique<kx::ProviderContainer>(deviceOverrides(kind, isTablet, std::move(more)))),
      m_previous(kx::ProviderContainer::global()) {
    kx::ProviderContainer::setGlobal(m_container.get());
}

// Nested scopes must end in reverse order, as each puts back the container it found. This happens
// while m_container still exists, since members go after the destructor body.
DeviceScope::~DeviceScope() {
    kx::ProviderContainer::setGlobal(m_previous);
}

}  // namespace kxtest

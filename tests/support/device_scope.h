// A provider container for views under test that stands for a device: the device kind
// and tablet flag overridden (plus any other overrides), installed as the app's global
// container while the scope lives. TV views run on this desktop build this way:
//
//   kxtest::DeviceScope tv(kx::DeviceKind::tv);
//   kxtest::QmlViewFixture fixture(QSize(1920, 1080));
#pragma once

#include "core/layout/form_factor.h"
#include "platform/provider/provider.h"

#include <vector>

namespace kxtest {

class DeviceScope {
public:
    explicit DeviceScope(kx::DeviceKind kind, bool isTablet = false, std::vector<kx::Override> more = {});
    ~DeviceScope();
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;

    kx::ProviderContainer& container() { return *m_container; }

private:
    std::unique_ptr<kx::ProviderContainer> m_container;
    kx::ProviderContainer* m_previous;
};

}  // namespace kxtest

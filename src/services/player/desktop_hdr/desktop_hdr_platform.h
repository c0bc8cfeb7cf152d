// What the display offers for high-dynamic-range video beside the app's own drawing. This
// build has no native video layer: the platform offers nothing and every engine draws
// through the texture output.
#pragma once

#include "platform/provider/providers.h"

#include <memory>

namespace kx {

class DesktopHdrPlatform {
public:
    virtual ~DesktopHdrPlatform() = default;
    // Whether a native HDR video layer can be placed under the window.
    virtual bool offersNativeLayer() const = 0;
};

class UnsupportedDesktopHdrPlatform final : public DesktopHdrPlatform {
public:
    bool offersNativeLayer() const override { return false; }
};

extern const Provider<std::shared_ptr<const DesktopHdrPlatform>> desktopHdrPlatformProvider;

}  // namespace kx

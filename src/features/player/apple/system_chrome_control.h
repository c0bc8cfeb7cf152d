// The system interface around the player on phones: the player mode hides the system bars
// and keeps the screen in landscape; leaving it gives both back.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace kx {

class SystemChromeControl {
public:
    virtual ~SystemChromeControl() = default;
    // Immersive (bars hidden, shown briefly on a swipe), then landscape left and right only.
    virtual QCoro::Task<> enterPlayer() = 0;
    // Edge to edge, then every orientation the app allows.
    virtual QCoro::Task<> exitPlayer() = 0;
};

// A desktop window has neither system bars nor an orientation lock, so both modes are
// already what they ask for here; only phone hosts change anything.
class DefaultSystemChromeControl final : public SystemChromeControl {
public:
    QCoro::Task<> enterPlayer() override;
    QCoro::Task<> exitPlayer() override;
};

extern const Provider<std::shared_ptr<SystemChromeControl>> systemChromeControlProvider;

}  // namespace kx

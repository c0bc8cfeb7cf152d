// Whether the metered-network question is due, and what an answer leaves behind: the
// settings behind it, read afresh for every question, and the run's suppression.
#pragma once

#include "core/netquality/network_info.h"
#include "services/settings/setting_enums.h"
#include "services/metered_warning/metered_decision.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace kx {

class ProviderContainer;

// The warning setting of the loaded settings; true when they cannot be loaded.
extern const FutureProvider<bool> meteredWarnEnabledProvider;

// False at start; once suppressed, no question for the rest of the run. Kept while
// nobody watches it; never written anywhere.
class MeteredWarnSuppressed : public Notifier<bool> {
public:
    bool build(Ref&) override { return false; }
    bool suppress() {
        setState(true);
        return true;
    }
};
extern const NotifierProvider<MeteredWarnSuppressed> meteredWarnSuppressedProvider;

// The ask-again setting of the current settings.
extern const Provider<MeteredAskAgain> meteredAskAgainProvider;

bool shouldShowMeteredWarning(bool enabled, const std::optional<NetworkInfo>& network, bool suppressed);

// The network to warn about, or none when no question is due. A failing network source
// counts as no network.
QCoro::Task<std::optional<NetworkInfo>> meteredWarningNeeded(ProviderContainer& container);

// Only `watch` counts: it suppresses the rest of the run when `dontAskAgain` is set or
// the setting asks once per launch.
void recordMeteredDecision(ProviderContainer& container, const std::optional<MeteredDecision>& decision,
                           bool dontAskAgain = false);

}  // namespace kx

/*
 * Derives from the session and the loaded config what the downloads code needs to know about the
 * account and the enabled features, following both as they change.
 */
#include "features/downloads/downloads_user.h"

#include "core/config/app_config_provider.h"
#include "services/session/session_controller.h"

namespace kx {

const Provider<std::optional<DownloadsUser>> downloadsUserProvider(
    "downloadsUserProvider", [](Ref& ref) -> std::optional<DownloadsUser> {
        const std::optional<SignedIn> signedIn = ref.watch(signedInProvider);
        if (!signedIn)
            return std::nullopt;
        DownloadsUser user;
        // An unknown id becomes empty, which ownedBy() matches to no record.
        user.userId = signedIn->knownUserId().value_or(QString());
        user.vip = signedIn->vip.isVip || signedIn->vip.isSuperadmin;
        // A superadmin counts as VIP but gets no expiry, even when the session holds one.
        if (!signedIn->vip.isSuperadmin)
            user.vipExpiresAt = signedIn->vip.expiresAt;
        user.offline = signedIn->offline;
        return user;
    });

const Provider<DownloadsFeatures> downloadsFeaturesProvider("downloadsFeaturesProvider", [](Ref& ref) {
    const AsyncValue<LoadedConfig> config = ref.watch(appConfigProvider);
    DownloadsFeatures features;
    // Until the config has a value, both flags keep their defaults.
    if (config.hasValue()) {
        features.offlineEnabled = config.value().config.features.offline;
        features.purchaseOpen = config.value().config.features.payments;
    }
    return features;
});

}  // namespace kx

/*
 * Decides which update overlay covers the app and offers it to QML. Two container subscriptions,
 * one on the start-up check and one on the shared dismissal flag, copy their values into fields
 * and emit changed; mode and release are worked out from those fields on each read. User actions
 * go the other way: they write the shared flag, and the prompt goes once that flag comes back
 * through its subscription.
 */
#include "features/update/update_gate_state.h"

#include "features/update/update_card_state.h"
#include "features/update/update_providers.h"
#include "platform/async/spawn.h"
#include "ui/nav/back_keys.h"

namespace kx {

// Dismissal counts for the optional prompt alone: a mandatory update answers mandatory even with
// dismissed true. A failed check falls through to none.
UpdateGateMode updateGateModeFor(const std::optional<UpdateStatus>& status, bool dismissed) {
    if (!status)
        return UpdateGateMode::none;
    if (std::holds_alternative<UpdateMandatory>(*status))
        return UpdateGateMode::mandatory;
    if (std::holds_alternative<UpdateOptional>(*status) && !dismissed)
        return UpdateGateMode::optional;
    return UpdateGateMode::none;
}

const NotifierProvider<UpdatePromptDismissed> updatePromptDismissedProvider("updatePromptDismissedProvider");

namespace {

std::optional<ReleaseInfo> releaseOf(const std::optional<UpdateStatus>& status) {
    if (!status)
        return std::nullopt;
    if (const auto* optional = std::get_if<UpdateOptional>(&*status))
        return optional->release;
    if (const auto* mandatory = std::get_if<UpdateMandatory>(&*status))
        return mandatory->release;
    return std::nullopt;
}

}  // namespace

UpdateGateState::UpdateGateState(QObject* parent) : UpdateGateState(ProviderContainer::global(), parent) {}

UpdateGateState::UpdateGateState(ProviderContainer* container, QObject* parent)
    : QObject(parent), m_container(container) {
    // Without a container nothing is subscribed, and mode() stays None.
    if (!m_container)
        return;
    m_check = m_container->listen(
        startupUpdateCheckProvider,
        [this](const AsyncValue<UpdateStatus>& value) {
            // Cleared first, so a check that is loading again or has failed withdraws the release
            // it gave before.
            m_status.reset();
            if (!value.isLoading() && value.hasValue())
                m_status = value.value();
            emit changed();
        },
        true);
    m_dismissed = m_container->listen(
        updatePromptDismissedProvider,
        [this](bool dismissed) {
            m_isDismissed = dismissed;
            emit changed();
        },
        true);
}

UpdateGateState::Mode UpdateGateState::mode() const {
    switch (updateGateModeFor(m_status, m_isDismissed)) {
    case UpdateGateMode::optional:
        return Optional;
    case UpdateGateMode::mandatory:
        return Mandatory;
    case UpdateGateMode::none:
        break;
    }
    return None;
}

QVariant UpdateGateState::release() const {
    const std::optional<ReleaseInfo> release = releaseOf(m_status);
    return release ? QVariant::fromValue(*release) : QVariant();
}

void UpdateGateState::later() {
    if (m_container && mode() == Optional)
        m_container->notifier(updatePromptDismissedProvider).dismiss();
}

void UpdateGateState::skip() {
    if (!m_container || mode() != Optional)
        return;
    // mode() has just answered Optional, so there is a release here and the dereference below
    // holds. The prompt is dismissed before the checker is read, so a throw there cannot keep it
    // open.
    const std::optional<ReleaseInfo> release = releaseOf(m_status);
    m_container->notifier(updatePromptDismissedProvider).dismiss();
    try {
        std::shared_ptr<UpdateChecker> checker = m_container->read(updateCheckerProvider);
        spawnDetached(checker->skip(*release));
    } catch (...) {
        // The prompt is gone for this run all the same.
    }
}

bool UpdateGateState::handleKey(int key) {
    if (!isBackKey(key))
        return false;
    switch (mode()) {
    case Optional:
        later();
        return true;
    case Mandatory:
        // The key counts as taken though nothing happens, so the cover stays.
        return true;
    case None:
        break;
    }
    return false;
}

}  // namespace kx

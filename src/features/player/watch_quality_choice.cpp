/*
 * Changes which source of a title plays, after a menu pick, a decode error or a retry following a
 * playback error; all three end in selectVariant(). That stores the choice, updates the frame rate
 * preference, adopts the new selection and only then asks the session to switch, so the choice
 * stands even when the switch fails. A switched mirror is remembered and announced without
 * touching the selection. The coroutines check m_alive after waiting, since the screen can close
 * meanwhile.
 */
#include "features/player/watch_quality_choice.h"

#include "core/player/playback_session.h"
#include "services/player/play_source_rules.h"
#include "features/player/watch_flow.h"
#include "features/player/watch_variant_state.h"

namespace kx {

namespace {

constexpr int watchQualitySnackMs = 4000;
constexpr int watchMirrorSnackMs = 3000;

}  // namespace

WatchQualityChoice::WatchQualityChoice(Hooks hooks)
    : m_hooks(std::move(hooks)), m_alive(std::make_shared<WatchQualityChoice*>(this)) {}

WatchQualityChoice::~WatchQualityChoice() = default;

void WatchQualityChoice::onVariantRequested(const QString& sourceId) {
    WatchVariantState* variants = m_hooks.variants();
    if (!m_hooks.mounted() || !variants->hasSelection())
        return;
    // An id that the menu does not offer matches nothing and the request is ignored.
    for (const PlayerVariantOption& option : variants->menuOptions()) {
        if (option.id == sourceId) {
            // The option is passed by value, because the coroutine can still be running after this
            // list is gone.
            watchRunDetached(selectVariant(option), "quality");
            return;
        }
    }
}

QCoro::Task<> WatchQualityChoice::selectVariant(PlayerVariantOption option) {
    std::shared_ptr<PlaybackSession> session = m_hooks.session();
    const std::optional<QString> movieId = m_hooks.movieId();
    if (!session || !movieId || !session->isActive())
        co_return;
    const std::weak_ptr<WatchQualityChoice*> alive = m_alive;
    WatchVariantState* variants = m_hooks.variants();
    const VariantChoice choice = choiceForOption(option.id, variants->sources());
    auto writing = m_hooks.storeChoice(*movieId, choice);
    co_await std::move(writing);
    // Checks the object but not yet whether the screen is mounted: a frame rate preference is
    // still saved when the screen closed during the write, and only the steps after it need the
    // screen.
    if (alive.expired())
        co_return;
    // Fetched again, because the pointer taken before the write may no longer hold.
    variants = m_hooks.variants();
    // Written only when the pick implies a preference and it differs from the current one, so most
    // repeated picks cause no write.
    if (const auto preferHigh = highFrameRatePreferenceAfter(option.id, variants->sources());
        preferHigh && *preferHigh != m_hooks.settings().preferHighFrameRate()) {
        m_hooks.useSetting(SettingKeys::preferHighFrameRate, *preferHigh);
        m_hooks.storeSetting(SettingKeys::preferHighFrameRate, *preferHigh);
    }
    VariantSelection selection = m_hooks.select(choice);
    if (!m_hooks.mounted())
        co_return;
    // Adopted before the switch, so the rebuild already sees the new selection while the session
    // is still working on it.
    variants->adopt(choice, selection);
    m_hooks.rebuild();
    const std::optional<PlayGrant>& grant = session->grant();
    // Nothing switches when no source was picked or when the pick is already granted: with A
    // playing, a choice that resolves to A only updates the selection.
    if (selection.picked && (!grant || grant->source.id != selection.picked->id)) {
        auto switching = session->switchSource(selection.picked->id);
        const PlayStartResult answer = co_await std::move(switching);
        if (alive.expired() || !m_hooks.mounted())
            co_return;
        // Only a failed start is announced here; the selection adopted above is not rolled back.
        if (const auto* failed = std::get_if<PlayStartFailed>(&answer))
            m_hooks.showSnack(QStringLiteral("Không đổi được bản phát: ") + failed->message, watchQualitySnackMs);
    }
    m_hooks.rebuild();
}

QCoro::Task<> WatchQualityChoice::onDecodeError() {
    std::shared_ptr<PlaybackSession> session = m_hooks.session();
    if (!m_hooks.mounted() || !session || !session->grant())
        co_return;
    WatchVariantState* variants = m_hooks.variants();
    const PlaySource failing = session->grant()->source;
    const std::optional<PlaySource> fallback = variants->takeDecodeFallback(failing);
    // Without a fallback nothing is recorded either, so the decoding limit below is set only when
    // there is another source to go to.
    if (!fallback)
        co_return;
    // Counts picture lines: 3840x2160 qualifies, 2560x1440 does not. Once the setting is on, later
    // failures skip this block and just switch.
    if (failing.video && failing.video->height >= 2160 && !m_hooks.settings().decode4kFailed()) {
        m_hooks.useSetting(SettingKeys::decodeUhdFailed, true);
        variants->limitDecoding();
        m_hooks.storeSetting(SettingKeys::decodeUhdFailed, true);
    }
    // Takes the same path as a menu pick, so the fallback also becomes the stored choice for this
    // title.
    auto switching = selectVariant(watchVariantOptionFor(*fallback));
    co_await std::move(switching);
}

void WatchQualityChoice::onMirrorSwitched(const PlayMirror& mirror) {
    // Remembering the mirror is optional: a throw is logged, and the viewer is still told about
    // the switch.
    try {
        m_hooks.rememberMirror(mirror.id);
    } catch (...) {
        watchLogThrottled(QStringLiteral("mirror memory unavailable"));
    }
    if (m_hooks.mounted())
        m_hooks.showSnack(mirrorSwitchedMessage(mirror), watchMirrorSnackMs);
    m_hooks.rebuild();
}

QCoro::Task<> WatchQualityChoice::switchMirrorManually() {
    std::shared_ptr<PlaybackSession> session = m_hooks.session();
    if (!session || !session->isActive())
        co_return;
    auto switching = session->switchMirrorManually();
    co_await std::move(switching);
}

// An empty function means there is no fallback now, so a caller can test the result before
// offering the action. The returned one holds no session or source: it looks both up when it runs,
// so if it was made while A played and runs once B does, it seeks a fallback for B. If this object
// is gone by then, it does nothing.
std::function<void()> WatchQualityChoice::switchAfterErrorOrNull() {
    const std::shared_ptr<PlaybackSession> session = m_hooks.session();
    if (!session || !session->grant() || !m_hooks.variants()->errorFallbackFor(session->grant()->source))
        return {};
    return [alive = std::weak_ptr<WatchQualityChoice*>(m_alive)] {
        const auto me = alive.lock();
        if (!me)
            return;
        WatchQualityChoice* self = *me;
        const std::shared_ptr<PlaybackSession> now = self->m_hooks.session();
        if (!now || !now->grant())
            return;
        if (const auto fallback = self->m_hooks.variants()->errorFallbackFor(now->grant()->source))
            watchRunDetached(self->selectVariant(watchVariantOptionFor(*fallback)), "switch after error");
    };
}

}  // namespace kx

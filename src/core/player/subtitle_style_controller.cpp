/*
 * Publishes a subtitle style first and stores it second: set and reset call setState, then await
 * the store that build put in m_store, so a slow write does not hold back what watchers see.
 */
#include "core/player/subtitle_style_controller.h"

#include "core/player/subtitle_style_store.h"

namespace kx {

QCoro::Task<SubtitleStyle> SubtitleStyleController::build(Ref& ref) {
    m_store = ref.watch(subtitleStyleStoreProvider);
    return m_store->load();
}

QCoro::Task<> SubtitleStyleController::set(SubtitleStyle style) {
    // This local pointer keeps the store alive across the co_await, even if a rebuild replaces
    // m_store meanwhile.
    std::shared_ptr<const SubtitleStyleStore> store = m_store;
    const SubtitleStyle normalized = style.normalized();
    // A first load still running must not overwrite this; setState sees to that.
    setState(AsyncValue<SubtitleStyle>::data(normalized));
    // m_store is null until build has run. The style is already published by then, so it stays
    // although the call fails.
    if (!store)
        throw std::logic_error("subtitle style store is not ready");
    QCoro::Task<> save = store->save(normalized);
    co_await std::move(save);
}

QCoro::Task<> SubtitleStyleController::reset() {
    std::shared_ptr<const SubtitleStyleStore> store = m_store;
    setState(AsyncValue<SubtitleStyle>::data(SubtitleStyle::defaults()));
    if (!store)
        throw std::logic_error("subtitle style store is not ready");
    QCoro::Task<> remove = store->reset();
    co_await std::move(remove);
}

const AsyncNotifierProvider<SubtitleStyleController> subtitleStyleProvider("subtitleStyleProvider");

SubtitleStyle currentSubtitleStyle(const AsyncValue<SubtitleStyle>& value) {
    return value.hasValue() ? value.value() : SubtitleStyle::defaults();
}

}  // namespace kx

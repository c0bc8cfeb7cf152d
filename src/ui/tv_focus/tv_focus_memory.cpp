#include "ui/tv_focus/tv_focus_memory.h"

#include "platform/provider/provider.h"

namespace kx {

std::optional<int> TvFocusMemory::indexOf(const QString& key) const {
    const auto it = m_indexes.constFind(key);
    if (it == m_indexes.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> TvFocusMemory::sectionOf() const {
    const auto it = m_sections.constFind(homeKey());
    if (it == m_sections.constEnd())
        return std::nullopt;
    return *it;
}

const Provider<std::shared_ptr<TvFocusMemory>> tvFocusMemoryProvider(
    "tvFocusMemoryProvider", [](Ref&) { return std::make_shared<TvFocusMemory>(); });

TvFocusMemory& appTvFocusMemory() {
    if (ProviderContainer* container = ProviderContainer::global())
        return *container->read(tvFocusMemoryProvider);
    static TvFocusMemory containerless;
    return containerless;
}

}  // namespace kx

// The state holder of the viewer's subtitle style: loads it once from the store, and
// every change goes through set or reset. Watchers see a change before it is written.
#pragma once

#include "core/player/subtitle_style.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace kx {

class SubtitleStyleStore;

class SubtitleStyleController : public AsyncNotifier<SubtitleStyle> {
public:
    QCoro::Task<SubtitleStyle> build(Ref& ref) override;

    // Publishes the normalised style at once, then saves it; a failed save fails the
    // call, the published value stays.
    QCoro::Task<> set(SubtitleStyle style);
    // Publishes the default style at once, then removes the stored one; a failed removal
    // fails the call.
    QCoro::Task<> reset();

private:
    std::shared_ptr<const SubtitleStyleStore> m_store;
};

// Loading until the first load ends, then always a style. Every reader of the subtitle
// look watches it; writers go through its notifier.
extern const AsyncNotifierProvider<SubtitleStyleController> subtitleStyleProvider;

// The current style, the default while it loads.
SubtitleStyle currentSubtitleStyle(const AsyncValue<SubtitleStyle>& value);

}  // namespace kx

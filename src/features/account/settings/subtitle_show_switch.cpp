/*
 * Changes one field of the saved subtitle style by reading the whole style, editing a copy and
 * writing that copy back.
 */
#include "features/account/settings/subtitle_show_switch.h"

#include "core/player/subtitle_style_controller.h"
#include "platform/log/throttled_log.h"
#include "platform/provider/await_settled.h"

namespace kx {

QCoro::Task<> saveSubtitleShow(ProviderContainer& container, bool show) {
    AsyncValue<SubtitleStyle> style = container.read(subtitleStyleProvider);
    // A value that comes with an error counts as unread too, so the edit starts only from a style
    // read without error.
    if (!style.hasValue() || style.hasError()) {
        container.invalidate(subtitleStyleProvider);
        style = co_await awaitSettled(container, subtitleStyleProvider);
        if (!style.hasValue() || style.hasError()) {
            logThrottled(QStringLiteral("settings.subtitles"), QStringLiteral("Chưa đọc được kiểu phụ đề, chưa lưu"));
            co_return;
        }
    }
    SubtitleStyle changed = style.value();
    changed.show = show;
    co_await container.notifier(subtitleStyleProvider).set(changed);
}

}  // namespace kx

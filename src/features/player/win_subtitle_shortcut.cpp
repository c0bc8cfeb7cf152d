/*
 * Steps the subtitle style for one key as a read, a step and a save, all within one turn of the
 * queue. The wait for a style that is still loading also happens inside that turn.
 */
#include "features/player/win_subtitle_shortcut.h"

#include "core/player/subtitle_style_controller.h"
#include "services/player/win_player_rules.h"
#include "platform/provider/provider_container.h"

#include <QCoro/QCoroFuture>
#include <QPromise>

#include <memory>

namespace kx {

namespace {

// The style once the subtitle style has loaded (the default when it failed).
QCoro::Task<SubtitleStyle> shortcutBaseStyle(ProviderContainer* container) {
    if (container->read(subtitleStyleProvider).isLoading()) {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        QFuture<void> settled = promise->future();
        ProviderSubscription watch = container->listen(subtitleStyleProvider, [promise](const auto& value) {
            // A promise may finish only once, while the listener can see further loaded values
            // before the subscription ends.
            if (!value.isLoading() && !promise->future().isFinished())
                promise->finish();
        });
        co_await std::move(settled);
    }
    co_return currentSubtitleStyle(container->read(subtitleStyleProvider));
}

}  // namespace

QCoro::Task<std::optional<SubtitleStyle>> saveSubtitleShortcut(SerialQueue queue, ProviderContainer* container,
                                                               int key) {
    auto acquiring = queue.acquire();
    // The turn is held until the coroutine returns, save included, so the second of two quick
    // presses steps from the first one's result. The container is used after each wait and must
    // outlive the task.
    SerialQueue::Turn turn = co_await std::move(acquiring);
    auto loading = shortcutBaseStyle(container);
    const SubtitleStyle current = co_await std::move(loading);
    const std::optional<SubtitleStyle> next = subtitleStyleForShortcut(current, key);
    if (!next)
        co_return std::nullopt;
    auto saving = container->notifier(subtitleStyleProvider).set(*next);
    co_await std::move(saving);
    co_return next;
}

}  // namespace kx

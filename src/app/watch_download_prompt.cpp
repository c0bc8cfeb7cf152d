// The player's download prompt is the title page's download handler.
#include "features/movie/movie_download_handler.h"
#include "features/player/watch_services.h"
#include "platform/provider/provider_container.h"

#include <QPointer>
#include <QQuickItem>

namespace kx {

namespace {

// The arguments are taken by value, so they live in the coroutine's frame and outlast the caller.
// The QPointer turns null if the item is destroyed before it is used.
QCoro::Task<> watchDownloadEpisode(ProviderContainer* container, QPointer<QQuickItem> context, MovieDetail movie,
                                   Episode episode) {
    const std::shared_ptr<const MovieDownloadHandler> handler = container->read(movieDownloadHandlerProvider);
    // The handler is read anew for each prompt, and the local shared_ptr keeps it alive until the
    // flow has finished.
    auto flow = handler->onDownloadEpisode(context, std::move(movie), std::move(episode));
    co_await std::move(flow);
}

}  // namespace

const Provider<WatchDownloadPrompt> watchDownloadPromptProvider(
    "watchDownloadPromptProvider", [](Ref& ref) -> WatchDownloadPrompt {
        // The prompt outlives `ref`, so it captures the container's address, which must stay valid
        // while prompts can be called.
        ProviderContainer* container = &ref.container();
        return [container](QQuickItem* context, MovieDetail movie, Episode episode) {
            return watchDownloadEpisode(container, QPointer<QQuickItem>(context), std::move(movie), std::move(episode));
        };
    });

}  // namespace kx

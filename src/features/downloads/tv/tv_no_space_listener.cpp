/*
 * Listens to the offline store once the item is complete and handles downloads paused for lack of
 * space one at a time. A matching change raises the busy flag and starts handle(), which reads the
 * record again, marks its id, tries automatic freeing and falls back to the dialog. The flag drops
 * when that flow ends, whether it succeeded or threw.
 */
#include "features/downloads/tv/tv_no_space_listener.h"

#include "features/downloads/tv/tv_no_space_handling.h"
#include "features/downloads/tv/tv_no_space_notified.h"
#include "features/downloads/tv_download_plan.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "ui/nav/app_router.h"

#include <QLoggingCategory>

namespace kx {

namespace {
Q_LOGGING_CATEGORY(lcTvNoSpace, "korvanta.downloads.tv.nospace")
}  // namespace

TvNoSpaceListenerItem::TvNoSpaceListenerItem(QQuickItem* parent) : QQuickItem(parent) {}

TvNoSpaceListenerItem::~TvNoSpaceListenerItem() = default;

void TvNoSpaceListenerItem::componentComplete() {
    QQuickItem::componentComplete();
    m_container = ProviderContainer::global();
    if (!m_container)
        return;
    try {
        std::shared_ptr<OfflineStore> store = m_container->read(offlineStoreProvider);
        if (store)
            m_subscription = store->listen([this](const OfflineItem& item) { onChanged(item); });
    } catch (const std::exception& error) {
        qCWarning(lcTvNoSpace) << "download records not watched:" << error.what();
    }
}

void TvNoSpaceListenerItem::onChanged(const OfflineItem& item) {
    // Dropped while another download is handled, unmarked: a later change of this record
    // can still bring it here.
    if (!isNoSpacePause(item) || m_busy)
        return;
    // Taken before the record is read again, so that downloads pausing together are not
    // handled side by side.
    setBusy(true);
    spawnDetached(handle(QPointer<TvNoSpaceListenerItem>(this), m_container, item.id()));
}

void TvNoSpaceListenerItem::setBusy(bool busy) {
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

// Static with a guarded pointer, because the item can be destroyed while the coroutine is
// suspended; self is therefore tested again after the waits. The id is held by value, so it
// outlives the record reference passed to onChanged().
QCoro::Task<> TvNoSpaceListenerItem::handle(QPointer<TvNoSpaceListenerItem> self, ProviderContainer* container,
                                            QString id) {
    try {
        std::shared_ptr<OfflineStore> store = container->read(offlineStoreProvider);
        QCoro::Task<std::optional<OfflineItem>> reading = store->get(id);
        const std::optional<OfflineItem> fresh = co_await std::move(reading);
        // The order of the tests matters: mark() comes last, so a record that was resumed or
        // removed before this read stays unmarked and can be handled at a later pause. For an id
        // marked before, mark() is false and both the freeing and the dialog are skipped.
        if (fresh && isNoSpacePause(*fresh) && self && container->notifier(tvNoSpaceNotifiedProvider).mark(id)) {
            QCoro::Task<bool> freeing = tvAutoFreeForItem(container, *fresh);
            const bool freed = co_await std::move(freeing);
            if (!freed && self) {
                QCoro::Task<std::optional<TvNoSpaceChoice>> asking =
                    showTvNoSpaceForItem(ScreenContext(self, container, appRouterIn(container)), *fresh);
                co_await std::move(asking);
            }
        }
    } catch (const std::exception& error) {
        qCWarning(lcTvNoSpace) << "no-space handling failed:" << error.what();
    } catch (...) {
        qCWarning(lcTvNoSpace) << "no-space handling failed";
    }
    // Reached after a caught error too; without it the flag would stay up and onChanged() would
    // drop every later pause.
    if (self)
        self->setBusy(false);
}

}  // namespace kx

/*
 * Holds history titles that have left the list but are not yet deleted on the service, each under
 * a ticket until a snack bar's close reason settles it. The undo action puts the hidden entries
 * back; another reason sends the removal, and a failed request puts them back too. The container
 * pointer is tested again after a wait, because detach() may have cleared it meanwhile. Restoring
 * a favourite uses no ticket: it adds on the service first and lists the item afterwards.
 */
#include "features/library/library_pending_edits.h"

#include "data/repositories/account_providers.h"
#include "data/repositories/favorite_repository.h"
#include "data/repositories/history_repository.h"
#include "services/library/favorites_controller.h"
#include "features/library/history_controller.h"
#include "features/library/history_edit_supported.h"
#include "features/library/library_logic.h"
#include "platform/async/spawn.h"
#include "ui/snack_bar_messenger.h"

namespace kx {

bool LibraryPendingEdits::removeHistoryTitle(const QString& movieId, SnackBarMessenger* messenger) {
    const std::optional<quint64> ticket = hideHistoryTitle(movieId, messenger);
    if (!ticket)
        return false;
    if (!messenger) {
        historySnackClosed(*ticket, SnackClosedReason::dismissed);  // no undo without a snack bar
        return true;
    }
    messenger->hideCurrent();
    // The messenger keeps this callback, so it holds a weak reference: a pending snack bar does
    // not prolong the life of this object.
    std::weak_ptr<LibraryPendingEdits> owner = weak_from_this();
    const quint64 id = *ticket;
    messenger->show(QStringLiteral("Đã xóa khỏi lịch sử"), undoWindowMs, QStringLiteral("Hoàn tác"),
                    [owner, id](SnackClosedReason reason) {
                        if (std::shared_ptr<LibraryPendingEdits> edits = owner.lock())
                            edits->historySnackClosed(id, reason);
                    });
    return true;
}

std::optional<quint64> LibraryPendingEdits::hideHistoryTitle(const QString& movieId, SnackBarMessenger* messenger) {
    // Without a live controller that has a loaded list, or when the list lacks the title, no
    // ticket is issued and nothing will be sent.
    if (!m_container || !m_container->exists(historyControllerProvider))
        return std::nullopt;
    if (!m_container->read(historyControllerProvider).hasValue())
        return std::nullopt;
    HiddenHistoryEntries hidden = m_container->notifier(historyControllerProvider).hideMovie(movieId);
    if (hidden.isEmpty())
        return std::nullopt;
    // Tickets count up from 1 and are not reused, so a late close reason for a settled removal
    // finds no entry.
    const quint64 ticket = ++m_nextTicket;
    m_history.emplace(ticket, PendingHistoryRemoval{movieId, std::move(hidden), messenger, false});
    return ticket;
}

void LibraryPendingEdits::historySnackClosed(quint64 ticket, SnackClosedReason reason) {
    const auto found = m_history.find(ticket);
    if (found == m_history.end() || found->second.sending)
        return;  // settled already
    if (reason == SnackClosedReason::action) {
        // Copied first, because erasing the entry destroys what `found` refers to.
        const HiddenHistoryEntries hidden = found->second.hidden;
        m_history.erase(found);
        putBackHistory(hidden);
        return;
    }
    // Set before the request starts, so a second close reason cannot send it twice. The entry
    // stays in the map meanwhile, which keeps isHistoryRemovalPending() true until the service has
    // answered.
    found->second.sending = true;
    spawnDetached(sendHistoryRemoval(ticket));
}

bool LibraryPendingEdits::isHistoryRemovalPending(const QString& movieId) const {
    for (const auto& [ticket, removal] : m_history) {
        if (removal.movieId == movieId)
            return true;
    }
    return false;
}

QCoro::Task<> LibraryPendingEdits::sendHistoryRemoval(quint64 ticket) {
    // Keeps this object alive while the detached request is awaited.
    std::shared_ptr<LibraryPendingEdits> self = shared_from_this();
    if (!m_container) {
        m_history.erase(ticket);
        co_return;
    }
    // A copy, since the hidden entries and the messenger are still needed after the erase below.
    // The ticket must be in the map: at() throws otherwise.
    const PendingHistoryRemoval removal = m_history.at(ticket);
    std::shared_ptr<HistoryEditRepository> edits = m_container->read(historyEditRepositoryProvider);
    std::exception_ptr failure;
    try {
        QCoro::Task<> request = edits->removeMovie(removal.movieId);
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    // Erased on success and failure alike, and before the entries go back, so the title no longer
    // counts as pending when it reappears.
    m_history.erase(ticket);
    if (!failure || !m_container)
        co_return;
    if (historyEditUnsupportedError(failure))
        m_container->notifier(historyEditSupportedProvider).disable();
    putBackHistory(removal.hidden);
    // Null when no messenger was given or it has been destroyed; the entries are back by then,
    // only the message is skipped.
    if (SnackBarMessenger* messenger = removal.messenger.data()) {
        messenger->hideCurrent();
        messenger->show(historyEditFailureText(failure), failureShownMs);
    }
}

void LibraryPendingEdits::putBackHistory(const HiddenHistoryEntries& hidden) {
    if (!m_container || !m_container->exists(historyControllerProvider))
        return;
    if (!m_container->read(historyControllerProvider).hasValue())
        return;
    m_container->notifier(historyControllerProvider).unhideMovie(hidden);
}

// The arguments are taken by value because they are used after the wait. If the add fails, the
// exception reaches the awaiting caller and the list stays as it was.
QCoro::Task<> LibraryPendingEdits::restoreFavorite(FavoriteItem item, qsizetype index) {
    std::shared_ptr<LibraryPendingEdits> self = shared_from_this();
    if (!m_container)
        co_return;
    std::shared_ptr<FavoriteRepository> favorites = m_container->read(favoriteRepositoryProvider);
    QCoro::Task<> request = favorites->add(item.movie.id);
    co_await std::move(request);
    if (!m_container || !m_container->exists(favoritesControllerProvider))
        co_return;
    if (m_container->read(favoritesControllerProvider).hasValue())
        m_container->notifier(favoritesControllerProvider).insert(item, index);
}

const Provider<std::shared_ptr<LibraryPendingEdits>> libraryPendingEditsProvider(
    QStringLiteral("libraryPendingEditsProvider"), [](Ref& ref) {
        auto edits = std::make_shared<LibraryPendingEdits>(&ref.container());
        // The captured pointer keeps the object until disposal; a request still running then finds
        // a null container and publishes nothing.
        ref.onDispose([edits] { edits->detach(); });
        return edits;
    });

}  // namespace kx

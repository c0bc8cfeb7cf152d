// Undo windows of the library that outlive the page that opened them. A history removal
// waits for its snack bar to close, then is undone or sent; a favourite's undo adds it
// back. Either reaches whichever list controller is live at that moment, if any, so a
// closed page neither loses the DELETE nor touches a controller that is gone.
//
//   pending->removeHistoryTitle(movieId, SnackBarMessenger::of(view));
#pragma once

#include "data/models/favorite.h"
#include "features/library/history_list_state.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace kx {

class SnackBarMessenger;
enum class SnackClosedReason;

class LibraryPendingEdits : public std::enable_shared_from_this<LibraryPendingEdits> {
public:
    static constexpr int undoWindowMs = 5000;
    static constexpr int failureShownMs = 4000;

    explicit LibraryPendingEdits(ProviderContainer* container) : m_container(container) {}

    // Takes the title out of the live history and offers "Hoàn tác" on the messenger for
    // five seconds; false when the list did not show the title.
    bool removeHistoryTitle(const QString& movieId, SnackBarMessenger* messenger);

    // The two halves of the above, for a page that shows its own snack: hides the title
    // and returns the removal's ticket, then settles it once on the snack's close reason.
    std::optional<quint64> hideHistoryTitle(const QString& movieId, SnackBarMessenger* messenger);
    void historySnackClosed(quint64 ticket, SnackClosedReason reason);

    // While true, newly loaded history pages leave the title out.
    bool isHistoryRemovalPending(const QString& movieId) const;

    // Adds the favourite on the service, then lists it in the live favourites, if any.
    QCoro::Task<> restoreFavorite(FavoriteItem item, qsizetype index);

    // The container is going away: nothing more is published.
    void detach() { m_container = nullptr; }

private:
    struct PendingHistoryRemoval {
        QString movieId;
        HiddenHistoryEntries hidden;
        QPointer<SnackBarMessenger> messenger;
        bool sending = false;
    };

    QCoro::Task<> sendHistoryRemoval(quint64 ticket);
    // Puts the entries back into the live history controller, when one shows a list.
    void putBackHistory(const HiddenHistoryEntries& hidden);

    ProviderContainer* m_container;
    std::map<quint64, PendingHistoryRemoval> m_history;
    quint64 m_nextTicket = 0;
};

// Kept for the app's run.
extern const Provider<std::shared_ptr<LibraryPendingEdits>> libraryPendingEditsProvider;

}  // namespace kx

// The watch history shown by the history screens: the first page on build, further pages
// on demand, and edits that show at once and are put back when the service refuses them.
// Work that outlives the controller publishes nothing: only the live controller changes.
#pragma once

#include "features/library/history_list_state.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <memory>

namespace kx {

class HistoryEditRepository;
class HistoryRepository;
class LibraryPendingEdits;

class HistoryController : public AsyncNotifier<HistoryListState> {
public:
    static constexpr qint64 pageLimit = 20;

    // Page 1, without titles whose removal is still waiting.
    QCoro::Task<HistoryListState> build(Ref& ref) override;

    // Appends the next page; a failure only sets `loadMoreFailed`.
    QCoro::Task<> loadMore();
    // Takes every entry of the title out and deletes it on the service; a failure puts
    // them back and reaches the caller.
    QCoro::Task<> removeMovie(QString movieId);
    // Takes the title's entries out without a service call; empty when it had none.
    HiddenHistoryEntries hideMovie(const QString& movieId);
    // Deletes hidden entries on the service; a failure puts them back and reaches the caller.
    QCoro::Task<> commitHiddenMovie(QString movieId, HiddenHistoryEntries hidden);
    // Puts hidden entries back at their indexes (clamped); an entry already listed stays single.
    void unhideMovie(const HiddenHistoryEntries& hidden);
    // Deletes the whole history, then empties the list; a failure changes nothing.
    QCoro::Task<> clearAll();
    // Turns editing off when the service answered 404 or 405.
    void markUnsupported(const std::exception_ptr& error);

private:
    void publish(HistoryListState next);

    std::shared_ptr<HistoryRepository> m_repository;
    std::shared_ptr<HistoryEditRepository> m_edits;
    std::shared_ptr<LibraryPendingEdits> m_pending;
    ProviderContainer* m_container = nullptr;  // valid while the controller is live
};

// Dropped when no screen watches it; opening the page again fetches afresh.
extern const AsyncNotifierProvider<HistoryController> historyControllerProvider;

// The entries of the title, with their indexes, in list order.
HiddenHistoryEntries collectHistoryEntries(const QList<HistoryItem>& items, const QString& movieId);
// Inserts each entry at its index clamped to the list, in order, skipping entries already listed.
QList<HistoryItem> withHistoryEntriesBack(QList<HistoryItem> items, const HiddenHistoryEntries& hidden);

}  // namespace kx

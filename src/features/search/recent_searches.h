// The signed-in user's recent searches, kept for the app's run and loaded again when
// another user signs in. Every change shows at once and is then stored; an empty list
// is stored as no key at all.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QStringList>

#include <memory>

namespace kx {

class AppDatabase;

class RecentSearches : public AsyncNotifier<QStringList> {
public:
    QCoro::Task<QStringList> build(Ref& ref) override;

    // Puts the trimmed text first; stores only a searchable text.
    QCoro::Task<> add(QString text);
    // Drops the entries exactly equal to the text.
    QCoro::Task<> remove(QString text);
    QCoro::Task<> clear();

private:
    // The list to change: the one shown, or the one being loaded. Changing the empty
    // list shown while the stored one still loads would overwrite the stored entries.
    QCoro::Task<QStringList> currentList();
    // Shows the list, then stores it (or removes the key when it is empty).
    QCoro::Task<> save(QStringList list);

    std::shared_ptr<AppDatabase> m_db;
    QFuture<QStringList> m_loaded;  // the latest load
    quint64 m_loadCount = 0;
};

extern const AsyncNotifierProvider<RecentSearches> recentSearchesProvider;

}  // namespace kx

/*
 * Keeps the reading history and the favourite stories as two lists that follow their providers,
 * and turns them into rows, tab labels and a focus hint for the view. Opening subscribes to both
 * providers; every value they deliver is stored in its list and announced with one shared change
 * signal. Removing and clearing do not touch the lists here: they write through the story
 * preferences and then invalidate the matching provider, so the new content comes back through the
 * subscription. Clearing the history asks first.
 */
#include "features/story/story_library_state.h"
#include "data/format.h"

#include "ui/nav/free_hd_back.h"
#include "features/story/story_logic.h"
#include "platform/async/spawn.h"
#include "platform/router/router.h"
#include "ui/confirm_dialog.h"
#include "ui/nav/routes.h"

#include <QQuickItem>
#include <QVariantMap>

#include <algorithm>

namespace kx {

namespace {

QVariantList rowsOf(const QList<StoryMark>& marks, bool history) {
    QVariantList rows;
    rows.reserve(marks.size());
    for (const StoryMark& mark : marks)
        rows.push_back(storyMarkRow(mark, history));
    return rows;
}

}  // namespace

QVariantMap storyMarkRow(const StoryMark& mark, bool history) {
    // Only a history entry with a chapter number above 0 counts as reached. With n = 12 the line
    // tells the chapter and is gold; with n = 0, or in the favourites, it falls back to the author
    // and is not gold.
    const bool reached = history && mark.n > 0;
    return {
        {QStringLiteral("slug"), mark.slug},
        {QStringLiteral("title"), mark.title},
        {QStringLiteral("openLabel"), QStringLiteral("Truyện ") + mark.title},
        {QStringLiteral("line"), reached ? QStringLiteral("Đọc tới ") + chapterLabel(mark.n, mark.chapterTitle) : mark.author},
        {QStringLiteral("lineGold"), reached},
        {QStringLiteral("count"), mark.chapterCount > 0 ? formatChapterCount(mark.chapterCount) : QString()},
        {QStringLiteral("hasAudio"), mark.hasAudio},
        {QStringLiteral("details"), spokenDetails({reached ? QStringLiteral("Đọc tới ") + chapterLabel(mark.n, mark.chapterTitle) : mark.author,
                                                   mark.chapterCount > 0 ? formatChapterCount(mark.chapterCount) : QString(),
                                                   mark.hasAudio ? QStringLiteral("Có audio") : QString()})},
        {QStringLiteral("removeLabel"), history ? QStringLiteral("Xóa khỏi lịch sử") : QStringLiteral("Bỏ yêu thích")},
        {QStringLiteral("tvRemoveLabel"), history ? QStringLiteral("Xóa ") + mark.title + QStringLiteral(" khỏi lịch sử")
                                                  : QStringLiteral("Bỏ yêu thích ") + mark.title},
    };
}

StoryLibraryState::StoryLibraryState(QObject* parent) : ScreenViewState(parent) {}
StoryLibraryState::~StoryLibraryState() = default;

void StoryLibraryState::setTab(int tab) {
    // Clamping comes before the comparison, so setting 5 while tab 1 is showing becomes 1 and
    // emits nothing.
    tab = std::clamp(tab, 0, 1);
    if (tab == m_tab)
        return;
    m_tab = tab;
    emit tabChanged();
    emit changed();
}

void StoryLibraryState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void StoryLibraryState::open(ProviderContainer& container, Router* router, Asker asker) {
    // The first container stays for the life of this state; a later call changes neither the
    // router nor the asker and adds no second subscription.
    if (m_container)
        return;
    m_container = &container;
    m_router = router;
    m_asker = std::move(asker);
    // Each list counts as empty until it is read; a failed read reads as empty too.
    const auto follow = [this](std::optional<QList<StoryMark>>& target) {
        // The target is one of the two list members, captured by reference, so the callback writes
        // straight into this state. A value that is neither data nor an error leaves the list as
        // it was, and the change is still announced.
        return [this, &target](const AsyncValue<QList<StoryMark>>& value) {
            if (value.hasValue())
                target = value.value();
            else if (value.hasError())
                target = QList<StoryMark>();
            emit changed();
        };
    };
    m_historySub = container.listen(storyHistoryProvider, follow(m_history), true);
    m_favoritesSub = container.listen(storyFavoritesProvider, follow(m_favorites), true);
}

QVariantList StoryLibraryState::historyRows() const {
    return rowsOf(history(), true);
}

QVariantList StoryLibraryState::favoriteRows() const {
    return rowsOf(favorites(), false);
}

QString StoryLibraryState::historyTabLabel() const {
    return QStringLiteral("Đang đọc (%1)").arg(history().size());
}

QString StoryLibraryState::favoritesTabLabel() const {
    return QStringLiteral("Yêu thích (%1)").arg(favorites().size());
}

void StoryLibraryState::openStory(const QString& slug) {
    if (m_router)
        m_router->push(Routes::story(slug));
}

int StoryLibraryState::tvChipFocus() const {
    // An unread list is not the same as an empty one here: until both are read the answer is -1.
    // With both read, tab 1 showing and no favourites, it is 1; with one favourite it is -1.
    if (!m_history || !m_favorites)
        return -1;
    const bool empty = m_tab == 0 ? m_history->isEmpty() : m_favorites->isEmpty();
    return empty ? m_tab : -1;
}

void StoryLibraryState::removeHistory(const QString& slug) {
    spawnDetached(removeHistoryNow(slug));
}

void StoryLibraryState::removeFavorite(const QString& slug) {
    spawnDetached(removeFavoriteNow(slug));
}

void StoryLibraryState::clearHistory() {
    spawnDetached(clearHistoryNow());
}

void StoryLibraryState::back() {
    freeHdBack(m_container, QStringLiteral("/truyen"));
}

// The slug is taken by value because the coroutine's own copy must outlive the caller's string
// across the wait.
QCoro::Task<> StoryLibraryState::removeHistoryNow(QString slug) {
    if (!m_container)
        co_return;
    // This state can be destroyed while the write is awaited, so members must not be used
    // afterwards without checking the guard. The container pointer is copied beforehand, and the
    // provider is invalidated only after the write has ended, so that it reads the new content.
    QPointer<StoryLibraryState> self(this);
    ProviderContainer* container = m_container;
    QCoro::Task<> removing = story_library::removeHistory(container->read(storyPrefsProvider), slug);
    co_await std::move(removing);
    if (self)
        container->invalidate(storyHistoryProvider);
}

QCoro::Task<> StoryLibraryState::removeFavoriteNow(QString slug) {
    if (!m_container)
        co_return;
    QPointer<StoryLibraryState> self(this);
    ProviderContainer* container = m_container;
    // A removal, never a toggle: a second tap before the first write lands keeps it removed.
    QCoro::Task<> removing = story_library::removeFavorite(container->read(storyPrefsProvider), slug);
    co_await std::move(removing);
    if (self)
        container->invalidate(storyFavoritesProvider);
}

QCoro::Task<> StoryLibraryState::clearHistoryNow() {
    if (!m_container)
        co_return;
    QPointer<StoryLibraryState> self(this);
    ProviderContainer* container = m_container;
    QCoro::Task<bool> asking = ask(QStringLiteral("Xóa lịch sử đọc?"),
                                   QStringLiteral("Danh sách truyện đã đọc trên máy này sẽ bị xóa. Truyện yêu thích "
                                                  "không bị ảnh hưởng."));
    const bool confirmed = co_await std::move(asking);
    // The state can also go away while the question is open; then nothing is cleared, even if the
    // answer was yes.
    if (!confirmed || !self)
        co_return;
    QCoro::Task<> clearing = story_library::clearHistory(container->read(storyPrefsProvider));
    co_await std::move(clearing);
    if (self)
        container->invalidate(storyHistoryProvider);
}

QCoro::Task<bool> StoryLibraryState::ask(QString title, QString message) {
    // An asker given on opening replaces the dialog entirely. The strings are moved in just one of
    // the two paths, since this one returns at once.
    if (m_asker)
        return m_asker(std::move(title), std::move(message));
    ConfirmOptions options;
    options.destructive = true;
    return showKxConfirmDialog(view(), std::move(title), std::move(message), QStringLiteral("Xóa"), options);
}

}  // namespace kx

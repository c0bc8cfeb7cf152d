/*
 * Turns one paged story list into the values the catalogue page binds to. The list belongs to the
 * key made of author and query: list() reads it from the provider on each call, and the
 * subscriptions keep the sources watched and emit changed(), the one signal behind the properties.
 * A new query or author changes the key and goes through follow(), which moves the list
 * subscription over. Until open() has set the container, searches, picks and scrolling do nothing.
 */
#include "features/story/story_list_state.h"
#include "data/format.h"
#include "features/story/story_logic.h"

#include "ui/tv_focus/tv_next_frame.h"

#include "ui/nav/free_hd_back.h"
#include "platform/async/precise_delay.h"
#include "platform/async/spawn.h"
#include "platform/async/user_facing_error.h"
#include "platform/log/throttled_log.h"
#include "platform/router/router.h"
#include "ui/modal_route.h"
#include "ui/nav/routes.h"

#include <QSet>
#include <QVariantMap>

namespace kx {

namespace {

// Pages count from 1: with a limit of 20 and a total of 45, page 2 has a further page (40 < 45)
// and page 3 has none (60). A limit of 0 is ruled out first, since its product of 0 would be below
// any positive total.
bool hasFurtherPage(const PagedState<Story>& s) {
    return s.limit > 0 && s.page * s.limit < s.total;
}

}  // namespace

StoryListState::StoryListState(QObject* parent) : ScreenViewState(parent) {}
StoryListState::~StoryListState() = default;

void StoryListState::setAuthor(const QString& author) {
    // Only the route's value before the page opens; afterwards picks change the filter.
    if (m_container || author == m_author)
        return;
    // No follow() here: open() builds the first key from this value.
    m_author = author;
    emit changed();
}

void StoryListState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

// The first call wins; a later one returns without touching the container, router or delay.
void StoryListState::open(ProviderContainer& container, Router* router, DelayStarter delay) {
    if (m_container)
        return;
    m_container = &container;
    m_router = router;
    // m_delay is set only here, so an empty one tells searchChanged() that the page isn't open
    // yet.
    m_delay = delay ? std::move(delay) : DelayStarter(startPreciseDelay);
    m_authorsSub = container.listen(
        storyAuthorsProvider,
        [this](const AsyncValue<QList<StoryAuthor>>& value) {
            // Without a value the authors are emptied, not kept, so the filter then shows only
            // while an author is set.
            m_authors = value.hasValue() ? value.value() : QList<StoryAuthor>();
            emit changed();
        },
        true);
    m_favoritesSub = container.listen(
        storyFavoritesProvider,
        [this](const AsyncValue<QList<StoryMark>>& value) {
            m_favorites = value.hasValue() ? value.value() : QList<StoryMark>();
            emit changed();
        },
        true);
    follow();
}

void StoryListState::follow() {
    if (!m_container)
        return;
    // The new key's list is watched before the old one is let go.
    ProviderSubscription next = m_container->listen(
        storyListProvider(key()), [this](const PagedState<Story>&) { emit changed(); }, false);
    m_listSub = std::move(next);
    // The key has changed, and with it q, author and the chip texts, so the signal goes out
    // without waiting for the new list.
    emit changed();
}

// Gives a default page before open(), so the getters built on it can be read at any time.
PagedState<Story> StoryListState::list() const {
    if (!m_container)
        return {};
    return m_container->read(storyListProvider(key()));
}

// Items win over loading and error: a list that has rows stays on show, and endRow() reports its
// failure. Without items, loading wins over an error.
QString StoryListState::bodyView() const {
    const PagedState<Story> s = list();
    if (s.items.isEmpty()) {
        if (s.loading)
            return QStringLiteral("skeleton");
        if (s.error)
            return QStringLiteral("error");
        return QStringLiteral("empty");
    }
    return QStringLiteral("list");
}

QVariantList StoryListState::rows() const {
    const PagedState<Story> s = list();
    if (s.items.isEmpty())
        return {};
    // The slugs are gathered once, so marking a story is a lookup rather than a walk through the
    // favourites for each row.
    QSet<QString> favoriteSlugs;
    for (const StoryMark& mark : m_favorites)
        favoriteSlugs.insert(mark.slug);
    QVariantList rows;
    // The row order is the one pinFavorites() gives, which can differ from s.items. In "details"
    // the empty texts stand for what doesn't apply, and spokenDetails() leaves them out.
    for (const Story& story : pinFavorites(s.items, m_favorites, m_q)) {
        rows.push_back(QVariantMap{
            {QStringLiteral("slug"), story.slug},
            {QStringLiteral("title"), story.title},
            {QStringLiteral("author"), story.author},
            {QStringLiteral("count"), formatChapterCount(story.chapterCount)},
            {QStringLiteral("hasAudio"), story.audioChapterCount > 0},
            {QStringLiteral("favorite"), favoriteSlugs.contains(story.slug)},
            {QStringLiteral("openLabel"), QStringLiteral("Truyện ") + story.title},
            {QStringLiteral("details"), spokenDetails({favoriteSlugs.contains(story.slug) ? QStringLiteral("Truyện yêu thích") : QString(),
                                                       story.author, formatChapterCount(story.chapterCount),
                                                       story.audioChapterCount > 0 ? QStringLiteral("Có audio") : QString()})},
        });
    }
    return rows;
}

QString StoryListState::endRow() const {
    const PagedState<Story> s = list();
    if (s.items.isEmpty())
        return QStringLiteral("none");
    // Tested before the spinner, because a failed page usually still has a further one and would
    // otherwise show as loading.
    if (s.error)
        return QStringLiteral("moreError");
    // A further page is enough for the spinner, even before scrolled() has asked for it.
    if (hasFurtherPage(s) || s.loadingMore)
        return QStringLiteral("spinner");
    return QStringLiteral("none");
}

QString StoryListState::countText() const {
    const PagedState<Story> s = list();
    if (s.error || s.total <= 0 || (s.loading && s.items.isEmpty()))
        return {};
    return QString::number(s.total) + QStringLiteral(" truyện");
}

StoryErrorTexts StoryListState::errorTexts() const {
    return StoryErrorTexts::of(list().error);
}

// A set author keeps the filter visible even when the author list is empty, so it can still be
// cleared.
bool StoryListState::filterShown() const {
    return !m_authors.isEmpty() || !m_author.isEmpty();
}

QString StoryListState::authorChipLabel() const {
    if (m_author.isEmpty())
        return QStringLiteral("Tác giả");
    QString name;
    bool known = false;
    for (const StoryAuthor& a : m_authors) {
        if (a.slug == m_author) {
            name = a.name;
            known = true;
            break;
        }
    }
    // An author missing from the list is named after the first story, since the stories on show
    // are filtered by that author. With no stories either, the general text is used.
    if (!known) {
        const PagedState<Story> s = list();
        if (!s.items.isEmpty())
            name = s.items.first().author;
    }
    return name.isEmpty() ? QStringLiteral("Tác giả đã chọn") : name;
}

QString StoryListState::authorChipSpoken() const {
    return m_author.isEmpty() ? QStringLiteral("Lọc theo tác giả")
                              : QStringLiteral("Đang lọc theo tác giả ") + authorChipLabel();
}

// The first row's empty slug is the same value m_author has without a filter, so picking it clears
// the filter. An author missing from m_authors leaves no row selected.
QVariantList StoryListState::authorRows() const {
    QVariantList rows{QVariantMap{{QStringLiteral("slug"), QString()},
                                  {QStringLiteral("name"), QStringLiteral("Tất cả tác giả")},
                                  {QStringLiteral("count"), QString()},
                                  {QStringLiteral("spoken"), QStringLiteral("Tất cả tác giả")},
                                  {QStringLiteral("selected"), m_author.isEmpty()}}};
    for (const StoryAuthor& a : m_authors) {
        const QString count = QString::number(a.storyCount) + QStringLiteral(" truyện");
        rows.push_back(QVariantMap{{QStringLiteral("slug"), a.slug},
                                   {QStringLiteral("name"), a.name},
                                   {QStringLiteral("count"), count},
                                   {QStringLiteral("spoken"), a.name + QStringLiteral(", ") + count},
                                   {QStringLiteral("selected"), a.slug == m_author}});
    }
    return rows;
}

// Dropping the earlier handle restarts the wait: with changes at 0 and 300 ms, only the second
// text is applied, at 700 ms.
void StoryListState::searchChanged(const QString& text) {
    if (!m_delay)
        return;
    cancelSearch();
    m_pendingSearch = m_delay(searchDelay, [this, text] { applySearch(text); });
}

void StoryListState::applySearch(const QString& text) {
    cancelSearch();
    const QString trimmed = text.trimmed();
    // Text that differs from the current query only by outer spaces keeps the key, so no other
    // list is asked for.
    if (trimmed == m_q || !m_container)
        return;
    m_q = trimmed;
    follow();
}

// The query stays as it is, so author and search text narrow the list together.
void StoryListState::pickAuthor(const QString& slug) {
    if (slug == m_author || !m_container)
        return;
    m_author = slug;
    follow();
}

void StoryListState::clearAuthor() {
    pickAuthor(QString());
}

void StoryListState::chooseAuthor() {
    spawnDetached(askAuthor());
}

QCoro::Task<> StoryListState::askAuthor() {
    static const QUrl sheet(QStringLiteral("qrc:/Korvanta/features/story/StoryAuthorSheet.qml"));
    // The sheet can stay open longer than this state lives, so after the wait members are reached
    // only through this pointer.
    QPointer<StoryListState> self(this);
    QCoro::Task<std::optional<QVariant>> asking = showKxModal(view(), sheet, {{QStringLiteral("rows"), authorRows()}});
    const std::optional<QVariant> answer = co_await std::move(asking);
    // Tests whether there is an answer, not whether it has text: the empty text is a valid pick.
    if (answer && self && self->view())
        self->pickAuthor(answer->toString());
}

// With a maximum of 2000 the request starts at offset 1400. With a maximum of 0 the bound is -600,
// so offset 0 passes at once.
void StoryListState::scrolled(double offset, double maxExtent) {
    if (!m_container || offset < maxExtent - loadMoreExtent)
        return;
    // After a failed page only its "Thử lại" asks again.
    if (list().error)
        return;
    spawn(
        m_container->notifier(storyListProvider(key())).loadMore(), [] {},
        [](std::exception_ptr error) {
            logThrottled(QStringLiteral("story.loadMore"), QStringLiteral("Loading more stories failed: ") + describeException(error));
        });
}

// An error without items counts as well, since only items and loading are tested.
bool StoryListState::tvBackFocus() const {
    const PagedState<Story> s = list();
    return s.items.isEmpty() && !s.loading && !s.loadingMore;
}

void StoryListState::tvCardBuilt(int index) {
    const PagedState<Story> s = list();
    // Counts the rows on show: with 20 of them, cards from index 14 on ask for more.
    if (!m_container || !hasFurtherPage(s) || s.loadingMore || s.error || index < rows().size() - 6)
        return;
    // The key is read when the callback runs, so a filter changed in the meantime loads the list
    // then on show.
    tvAfterNextFrame(view(), this, [this] {
        spawn(
            m_container->notifier(storyListProvider(key())).loadMore(), [] {},
            [](std::exception_ptr error) {
                logThrottled(QStringLiteral("story.loadMore"), QStringLiteral("Loading more stories failed: ") + describeException(error));
            });
    });
}

void StoryListState::retry() {
    if (m_container)
        spawnDetached(m_container->notifier(storyListProvider(key())).retry());
}

void StoryListState::openStory(const QString& slug) {
    // A QPointer, so it is null both when open() got no router and once the router is destroyed.
    if (m_router)
        m_router->push(Routes::story(slug));
}

void StoryListState::openLibrary() {
    if (m_router)
        m_router->push(QStringLiteral("/truyen/cua-toi"));
}

void StoryListState::back() {
    freeHdBack(m_container, QStringLiteral("/"));
}

}  // namespace kx

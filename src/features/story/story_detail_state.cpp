/*
 * Gathers what a story's page shows from provider subscriptions and runs its actions. The slug has
 * to be set before open, which subscribes to the story, the chapter last read, the favorites and
 * the voice choices. The chapter list has a subscription of its own, which followChapterPage
 * replaces whenever the page in use changes. The getters work from the stored values at each read,
 * and changed tells the bindings to read again. Actions that write or wait run as detached
 * coroutines and then invalidate the provider concerned, so the new value comes back through its
 * subscription.
 */
#include "features/story/story_detail_state.h"
#include "data/format.h"

#include "data/repositories/story_library.h"
#include "data/repositories/story_providers.h"
#include "ui/nav/free_hd_back.h"
#include "features/story/story_logic.h"
#include "features/story/story_pickers.h"
#include "features/story/tv_story_paging.h"
#include "platform/async/spawn.h"
#include "platform/router/router.h"
#include "ui/modal_route.h"
#include "ui/nav/routes.h"
#include "ui/tv_focus/tv_next_frame.h"

#include <QDateTime>
#include <QVariantMap>

#include <algorithm>

namespace kx {

// Rounds up, so one chapter beyond a full page adds a page. No chapters still make one page, which
// keeps the pager label and the clamp in goToPage within a valid range.
qint64 StoryChapterPaging::pageCount(qint64 count) {
    return count > 0 ? (count + pageSize - 1) / pageSize : 1;
}

// Taking 1 off first keeps chapter pageSize on the first page; chapter pageSize + 1 starts the
// second. Numbers below 1 count as 1.
qint64 StoryChapterPaging::pageStartOf(qint64 n) {
    return ((std::max<qint64>(n, 1) - 1) / pageSize) * pageSize + 1;
}

StoryDetailState::StoryDetailState(QObject* parent) : ScreenViewState(parent) {
    connect(&m_told, &PassingText::changed, this, &StoryDetailState::toldChanged);
}
StoryDetailState::~StoryDetailState() = default;

void StoryDetailState::setSlug(const QString& slug) {
    // The subscriptions are keyed by the slug, so it is fixed once they exist.
    if (m_container || slug == m_slug)
        return;
    m_slug = slug;
    emit changed();
}

// Without a container nothing is opened, and a later call can still do it.
void StoryDetailState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void StoryDetailState::open(ProviderContainer& container, Router* router) {
    if (m_container)
        return;
    m_container = &container;
    m_router = router;
    m_storySub = container.listen(
        storyDetailProvider(m_slug),
        [this](const AsyncValue<Story>& value) {
            m_story = value;
            emit changed();
        },
        true);
    m_lastSub = container.listen(
        storyLastChapterProvider(m_slug),
        [this](const AsyncValue<std::optional<qint64>>& value) {
            m_last = value;
            // The chapter last read can decide which page is in use, so the page is followed
            // before changed makes the bindings read it.
            followChapterPage();
            emit changed();
        },
        true);
    m_favoritesSub = container.listen(
        storyFavoritesProvider,
        [this](const AsyncValue<QList<StoryMark>>& value) {
            // Built anew each time; with no value to read the list ends up empty and favorite() is
            // false.
            m_favoriteSlugs.clear();
            for (const StoryMark& mark : value.valueOr({}))
                m_favoriteSlugs.push_back(mark.slug);
            emit changed();
        },
        true);
    m_voiceSub = container.listen(
        storyVoicePrefProvider(m_slug),
        [this](const AsyncValue<std::optional<QString>>& value) {
            // No choice stored and no value available both end as nullopt, which leaves
            // resolveStoryVoice to pick from the rest.
            m_voicePref = value.valueOr(std::nullopt);
            emit changed();
        },
        true);
    m_preferredSub = container.listen(
        storyPreferredVoiceProvider,
        [this](const AsyncValue<std::optional<QString>>& value) {
            m_preferredVoice = value.valueOr(std::nullopt);
            emit changed();
        },
        true);
    // A page picked before opening could not be followed without a container, so it is followed
    // here at the latest. If a listener has done it already, this returns at once.
    followChapterPage();
}

// Keeps the subscription on the page in use. It is called after anything that can move that page,
// and a call with an unchanged start costs nothing and keeps the chapters on show.
void StoryDetailState::followChapterPage() {
    const std::optional<qint64> start = pageStartInUse();
    if (!m_container || start == m_followedStart)
        return;
    // Set before listening, because the callback compares its own start with it and may run before
    // listen returns. Dropping the old page makes chaptersView show the spinner until the new one
    // reports.
    m_followedStart = start;
    m_page.reset();
    if (!start) {
        m_pageSub = ProviderSubscription();
        return;
    }
    // The new entry is watched before the old one is let go; a late answer of the old
    // entry no longer reaches the page.
    ProviderSubscription next = m_container->listen(
        storyChapterPageProvider({*start, m_slug}),
        [this, from = *start](const AsyncValue<StoryChaptersPage>& value) {
            if (m_followedStart != from)
                return;
            m_page = value;
            emit changed();
        },
        true);
    m_pageSub = std::move(next);
}

// A value that comes with an error to show counts as no story, so the getters agree with bodyView,
// which shows the error then.
std::optional<Story> StoryDetailState::story() const {
    if (m_story && m_story->hasValue() && !m_story->showsError())
        return m_story->value();
    return std::nullopt;
}

QString StoryDetailState::bodyView() const {
    if (m_story && m_story->showsError())
        return QStringLiteral("error");
    return story() ? QStringLiteral("story") : QStringLiteral("loading");
}

QString StoryDetailState::title() const {
    const auto s = story();
    return s ? s->title : QStringLiteral("Truyện");
}

StoryErrorTexts StoryDetailState::errorTexts() const {
    return StoryErrorTexts::of(m_story ? m_story->errorPtr() : nullptr);
}

QVariantMap StoryDetailState::facts() const {
    const auto s = story();
    if (!s)
        return {};
    const bool linked = !s->authorSlug.isEmpty();
    return {
        {QStringLiteral("title"), s->title},
        {QStringLiteral("author"), s->author.isEmpty() ? QString() : QStringLiteral("Tác giả: ") + s->author},
        {QStringLiteral("authorLinked"), linked},
        {QStringLiteral("authorSpoken"), QStringLiteral("Tác giả ") + s->author +
                                             (linked ? QStringLiteral(", xem các truyện của tác giả này") : QString())},
        {QStringLiteral("series"), s->series.isEmpty() ? QString() : QStringLiteral("Bộ: ") + s->series},
        {QStringLiteral("count"), formatChapterCount(s->chapterCount)},
        {QStringLiteral("hasAudio"), s->audioChapterCount > 0},
        {QStringLiteral("hasMovie"), s->movie.has_value()},
        {QStringLiteral("partsShown"), s->parts.size() >= 2},
    };
}

// The chapter to go on with, held within the story: last read 120 in a story of 100 chapters gives
// 100. While the story or its count is unknown the stored number is used as it is. A number below
// 1 counts as nothing read.
std::optional<qint64> StoryDetailState::resumeChapter() const {
    if (!m_last || !m_last->hasValue() || !m_last->value() || *m_last->value() < 1)
        return std::nullopt;
    qint64 n = *m_last->value();
    const auto s = story();
    if (s && s->chapterCount > 0 && s->chapterCount < n)
        n = s->chapterCount;
    return n;
}

QString StoryDetailState::resumeLabel() const {
    const auto r = resumeChapter();
    return r ? QStringLiteral("Đọc tiếp · Chương ") + QString::number(*r) : QStringLiteral("Đọc từ chương 1");
}

// A chapter last read is enough on its own, so reading can go on before the story's detail is in.
bool StoryDetailState::resumeEnabled() const {
    const auto s = story();
    return resumeChapter() || (s && s->chapterCount >= 1);
}

bool StoryDetailState::favorite() const {
    const auto s = story();
    return s && m_favoriteSlugs.contains(s->slug);
}

QVariantList StoryDetailState::voiceChips() const {
    const auto s = story();
    if (!s)
        return {};
    const std::optional<QString> chosen = resolveStoryVoice(*s, m_voicePref, m_preferredVoice);
    QVariantList chips;
    for (const StoryVoice& voice : s->voices) {
        // With no voice resolved the comparison is false for each chip, and none is selected.
        const bool selected = chosen == voice.key;
        chips.push_back(QVariantMap{
            {QStringLiteral("key"), voice.key},
            {QStringLiteral("label"), voice.label()},
            {QStringLiteral("selected"), selected},
            {QStringLiteral("spoken"), QStringLiteral("Giọng ") + voice.label() + (selected ? QStringLiteral(", đang chọn") : QString())},
        });
    }
    return chips;
}

// A page picked by a move wins over the chapter last read. Until the first move the list follows
// the reading, so coming back from a later chapter can turn the page; after it the list stays
// where it was put.
std::optional<qint64> StoryDetailState::pageStartInUse() const {
    if (m_pageStart)
        return m_pageStart;
    // Asked only once the chapter last read is known (read, absent or unreadable).
    if (!m_last || m_last->isLoading())
        return std::nullopt;
    return StoryChapterPaging::pageStartOf(resumeChapter().value_or(1));
}

int StoryDetailState::currentPage() const {
    return int(StoryChapterPaging::pageOf(pageStartInUse().value_or(1)));
}

// Before the story is in this is 1, so goToPage can then lead only to the first page.
int StoryDetailState::pageCount() const {
    const auto s = story();
    return int(StoryChapterPaging::pageCount(s ? s->chapterCount : 0));
}

QString StoryDetailState::pagerLabel() const {
    return QStringLiteral("Trang %1 / %2").arg(currentPage()).arg(pageCount());
}

QString StoryDetailState::pagerSpoken() const {
    return QStringLiteral("Trang %1 trên %2, bấm để nhập số trang").arg(currentPage()).arg(pageCount());
}

// The chapter by which the current part is found: the first one received, or the page's computed
// start until chapters arrive, so the part's name changes as soon as the page does.
qint64 StoryDetailState::pagePlace() const {
    if (m_page && m_page->hasValue() && !m_page->value().items.isEmpty())
        return m_page->value().items.first().n;
    return pageStartInUse().value_or(1);
}

QString StoryDetailState::partButtonLabel() const {
    const auto s = story();
    if (!s)
        return {};
    const QString title = currentPartTitle();
    return (title.isEmpty() ? QStringLiteral("Chọn phần") : title) + QStringLiteral(" ▾");
}

QString StoryDetailState::currentPartTitle() const {
    const auto s = story();
    if (!s)
        return {};
    const std::optional<StoryPart> part = partOfChapter(s->parts, pagePlace());
    return part ? part->title : QString();
}

// An invalid QVariant means that no part holds the place; askPartNow tests for it before reading
// the number.
QVariant StoryDetailState::currentPartFrom() const {
    const auto s = story();
    if (!s)
        return {};
    const std::optional<StoryPart> part = partOfChapter(s->parts, pagePlace());
    return part ? QVariant(part->fromN) : QVariant();
}

// The spinner also covers the time when no page is followed yet. A reload that still has its old
// chapters keeps the list on show unless the error is to be shown.
QString StoryDetailState::chaptersView() const {
    if (!m_page || (m_page->isLoading() && !m_page->hasValue() && !m_page->hasError()))
        return QStringLiteral("spinner");
    if (m_page->showsError())
        return QStringLiteral("error");
    if (!m_page->hasValue())
        return QStringLiteral("spinner");
    return m_page->value().items.isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

StoryErrorTexts StoryDetailState::chaptersErrorTexts() const {
    return StoryErrorTexts::of(m_page ? m_page->errorPtr() : nullptr);
}

QVariantList StoryDetailState::entries() const {
    if (!m_page || !m_page->hasValue())
        return {};
    const auto s = story();
    const std::optional<qint64> reading = resumeChapter();
    QVariantList list;
    // Until the story is in there are no parts, so the chapters are listed without headers and get
    // them on a later read.
    for (const ChapterListEntry& entry : groupChapters(m_page->value().items, s ? s->parts : QList<StoryPart>())) {
        if (const auto* header = std::get_if<ChapterPartHeader>(&entry)) {
            list.push_back(QVariantMap{{QStringLiteral("kind"), QStringLiteral("part")}, {QStringLiteral("title"), header->title}});
            continue;
        }
        const StoryChapter& chapter = std::get<ChapterRow>(entry).chapter;
        const QString label = chapterLabel(chapter.n, chapter.title);
        list.push_back(QVariantMap{
            {QStringLiteral("kind"), QStringLiteral("chapter")},
            {QStringLiteral("n"), chapter.n},
            {QStringLiteral("label"), label},
            {QStringLiteral("reading"), reading == chapter.n},
            {QStringLiteral("hasAudio"), chapter.hasAudio()},
            {QStringLiteral("spoken"), label + (chapter.hasAudio() ? QStringLiteral(", có audio") : QString())},
        });
    }
    return list;
}

QString StoryDetailState::tvResumeLabel() const {
    const auto r = resumeChapter();
    return r ? QStringLiteral("Đọc tiếp · Chương ") + QString::number(*r) : QStringLiteral("Đọc từ đầu");
}

// When the reading stands at chapter 1 the resume button leads there already, so a second button
// would do the same.
bool StoryDetailState::fromStartShown() const {
    const auto r = resumeChapter();
    return r && *r > 1;
}

bool StoryDetailState::fromStartEnabled() const {
    const auto s = story();
    return s && s->chapterCount >= 1;
}

bool StoryDetailState::listenShown() const {
    const auto s = story();
    return s && s->audioChapterCount > 0;
}

QString StoryDetailState::tvRange() const {
    const auto s = story();
    // The start is computed and the end comes from the chapters received, so a page still loading
    // shows its start twice, as in "Chương 201–201 / 1203".
    const qint64 start = pageStartInUse().value_or(1);
    qint64 last = start;
    if (m_page && m_page->hasValue() && !m_page->value().items.isEmpty())
        last = m_page->value().items.last().n;
    return QStringLiteral("Chương %1–%2 / %3").arg(start).arg(last).arg(s ? s->chapterCount : 0);
}

QVariantList StoryDetailState::tvParts() const {
    const auto s = story();
    if (!s || s->parts.size() < 2)
        return {};
    return storyPartChips(s->parts, pagePlace());
}

QVariantList StoryDetailState::tvPager() const {
    QVariantList chips;
    for (const TvPagerChip& chip : tvStoryPagerChips(currentPage(), pageCount(), resumeChapter())) {
        chips.push_back(QVariantMap{
            {QStringLiteral("key"), chip.key},
            {QStringLiteral("label"), chip.label},
            {QStringLiteral("spoken"), chip.spoken},
            {QStringLiteral("enabled"), chip.page.has_value()},
            {QStringLiteral("from"), chip.page ? StoryChapterPaging::startOfPage(*chip.page) : qint64(0)},
        });
    }
    return chips;
}

QVariantList StoryDetailState::tvCells() const {
    if (!m_page || !m_page->hasValue())
        return {};
    const std::optional<qint64> reading = resumeChapter();
    QVariantList cells;
    for (const StoryChapter& chapter : m_page->value().items) {
        const bool isReading = reading == chapter.n;
        cells.push_back(QVariantMap{
            {QStringLiteral("n"), chapter.n},
            {QStringLiteral("reading"), isReading},
            {QStringLiteral("hasAudio"), chapter.hasAudio()},
            {QStringLiteral("spoken"), chapterLabel(chapter.n, chapter.title) +
                                           (chapter.hasAudio() ? QStringLiteral(", có audio") : QString()) +
                                           (isReading ? QStringLiteral(", đang đọc") : QString())},
        });
    }
    return cells;
}

QString StoryDetailState::tvStatus() const {
    if (!m_focusedChapter)
        return QStringLiteral("Chọn một chương rồi bấm OK để đọc");
    return chapterLabel(m_focusedChapter->n, m_focusedChapter->title) +
           (m_focusedChapter->hasAudio() ? QStringLiteral(" · có audio") : QString());
}

void StoryDetailState::tvCellFocusChanged(qint64 n, bool focused) {
    // Looked up and copied now, because the page may be replaced before the next frame. A chapter
    // that isn't on the page stays empty, and its focus changes nothing.
    std::optional<StoryChapter> chapter;
    if (m_page && m_page->hasValue()) {
        for (const StoryChapter& c : m_page->value().items) {
            if (c.n == n)
                chapter = c;
        }
    }
    // Never while the grid is being built: after the frame, and not once the page is gone.
    tvAfterNextFrame(view(), this, [this, n, focused, chapter] {
        if (focused && chapter) {
            m_focusedChapter = chapter;
            emit statusChanged();
        } else if (!focused && m_focusedChapter && m_focusedChapter->n == n) {
            m_focusedChapter.reset();
            emit statusChanged();
        }
    });
}

// The one way to pick a page; from here on the list no longer follows the chapter last read. Going
// to the page already on show keeps its chapters but still sends the signals and the spoken text.
void StoryDetailState::goFrom(qint64 from) {
    m_pageStart = std::max<qint64>(from, 1);
    // Carries the new page number, since the start is already set, but goes out while the old
    // chapters are still held; followChapterPage drops them next.
    emit pageMoving(currentPage());
    followChapterPage();
    emit changed();
    emit headingRequested();
    m_told.tell(QStringLiteral("Trang %1 trên %2").arg(currentPage()).arg(pageCount()));
}

void StoryDetailState::goToPage(qint64 page) {
    // A number out of range goes to the nearest page: 99 of 12 opens page 12, and 0 opens page 1.
    goFrom(StoryChapterPaging::startOfPage(std::clamp<qint64>(page, 1, pageCount())));
}

void StoryDetailState::pageAnswered(qint64 page) {
    goToPage(page);
}

void StoryDetailState::partPicked(qint64 fromN) {
    // Opens the page that holds the part's first chapter, which need not be the first one on that
    // page.
    goFrom(StoryChapterPaging::pageStartOf(fromN));
}

void StoryDetailState::choosePart() {
    spawnDetached(askPartNow());
}

void StoryDetailState::askPage() {
    if (pageCount() >= 2)
        spawnDetached(askPageNow());
}

// The page may be left while the sheet is open, so the answer counts only if this object and its
// view are still there. The story is a copy, so its parts stay valid during the wait.
QCoro::Task<> StoryDetailState::askPartNow() {
    const auto s = story();
    if (!s)
        co_return;
    QPointer<StoryDetailState> self(this);
    const QVariant from = currentPartFrom();
    QCoro::Task<std::optional<StoryPart>> asking =
        showStoryPartPicker(view(), from.isValid() ? std::optional<qint64>(from.toLongLong()) : std::nullopt, s->parts);
    const std::optional<StoryPart> answer = co_await std::move(asking);
    if (answer && self && self->view())
        self->partPicked(answer->fromN);
}

QCoro::Task<> StoryDetailState::askPageNow() {
    static const QUrl dialog(QStringLiteral("qrc:/Korvanta/features/story/StoryPageDialog.qml"));
    QPointer<StoryDetailState> self(this);
    QCoro::Task<std::optional<QVariant>> asking =
        showKxModal(view(), dialog, {{QStringLiteral("page"), currentPage()}, {QStringLiteral("pages"), pageCount()}});
    const std::optional<QVariant> answer = co_await std::move(asking);
    bool isNumber = false;
    // A dialog closed without an answer and a text that isn't a whole number both leave isNumber
    // false, and the page stays. Spaces around the number are dropped, and goToPage handles the
    // range.
    const qint64 page = answer ? answer->toString().trimmed().toLongLong(&isNumber) : 0;
    if (isNumber && self && self->view())
        self->pageAnswered(page);
}

void StoryDetailState::resume() {
    if (resumeEnabled())
        openChapter(resumeChapter().value_or(1));
}

void StoryDetailState::fromStart() {
    if (fromStartEnabled())
        openChapter(1);
}

// Opens the same chapter as resume(), with the flag that adds the audio query to the route.
void StoryDetailState::listen() {
    if (resumeEnabled())
        spawnDetached(openChapterNow(resumeChapter().value_or(1), true));
}

void StoryDetailState::toggleFavorite() {
    spawnDetached(toggleFavoriteNow());
}

void StoryDetailState::pickVoice(const QString& key) {
    spawnDetached(pickVoiceNow(key));
}

// Opens the chapter typed in, or sets the error text. Without a known count the text asks only for
// a number, as there is no range to name; with 1203 chapters it says 1 to 1203.
void StoryDetailState::submitJump(const QString& text) {
    const auto s = story();
    const qint64 count = s ? s->chapterCount : 0;
    const std::optional<qint64> n = parseChapterNumber(text, count);
    if (!n) {
        m_jumpError = count < 1 ? QStringLiteral("Nhập số chương") : QStringLiteral("Nhập số từ 1 đến ") + QString::number(count);
        emit changed();
        return;
    }
    // Cleared and announced before opening, so the old error is gone when the reader comes back.
    m_jumpError.clear();
    emit changed();
    openChapter(*n);
}

void StoryDetailState::openChapter(qint64 n) {
    spawnDetached(openChapterNow(n));
}

void StoryDetailState::openAuthor() {
    const auto s = story();
    if (m_router && s && !s->authorSlug.isEmpty())
        m_router->push(Routes::storiesOfAuthor(s->authorSlug));
}

void StoryDetailState::openMovie() {
    const auto s = story();
    if (m_router && s && s->movie)
        m_router->push(Routes::movie(s->movie->alias));
}

void StoryDetailState::retry() {
    // The subscription stays as it is; invalidating makes the provider load again, and the result
    // arrives through the listener set in open.
    if (m_container)
        m_container->invalidate(storyDetailProvider(m_slug));
}

void StoryDetailState::retryChapters() {
    // Asks again only for the page being followed; with none followed there is nothing to retry.
    if (m_container && m_followedStart)
        m_container->invalidate(storyChapterPageProvider({*m_followedStart, m_slug}));
}

void StoryDetailState::back() {
    freeHdBack(m_container, QStringLiteral("/truyen"));
}

// The favorite mark isn't switched here: it changes when the write is done and the favorites, read
// again, reach their listener.
QCoro::Task<> StoryDetailState::toggleFavoriteNow() {
    const auto s = story();
    if (!m_container || !s)
        co_return;
    QPointer<StoryDetailState> self(this);
    ProviderContainer* container = m_container;
    StoryMark mark{s->slug, s->title, s->author, s->chapterCount, s->audioChapterCount > 0, 0, QString(),
                   QDateTime::currentDateTime()};
    QCoro::Task<bool> toggling = story_library::toggleFavorite(container->read(storyPrefsProvider), std::move(mark));
    co_await std::move(toggling);
    // The page may have gone during the write, and the container pointer came from it, so it is
    // used only while the page lives.
    if (self)
        container->invalidate(storyFavoritesProvider);
}

// Takes the key by value, because the coroutine runs on after pickVoice has returned and its
// caller's string may be gone.
QCoro::Task<> StoryDetailState::pickVoiceNow(QString key) {
    if (!m_container)
        co_return;
    QPointer<StoryDetailState> self(this);
    ProviderContainer* container = m_container;
    const QString slug = m_slug;
    QCoro::Task<> storing = container->read(storyPrefsProvider)->setVoice(slug, key);
    co_await std::move(storing);
    if (self)
        container->invalidate(storyVoicePrefProvider(slug));
}

// Waits until the pushed reader route gives its result, which means it has been left. The route
// takes the chapter as an int.
QCoro::Task<> StoryDetailState::openChapterNow(qint64 n, bool listen) {
    if (!m_router)
        co_return;
    QPointer<StoryDetailState> self(this);
    ProviderContainer* container = m_container;
    const QString slug = m_slug;
    QCoro::Task<std::optional<QVariant>> reading = m_router->pushForResult(Routes::storyChapter(slug, int(n)) + (listen ? QStringLiteral("?nghe=1") : QString()));
    co_await std::move(reading);
    // The chapter last read may have changed in the reader. Reading it again updates the resume
    // label and the row marked as being read and, if no page was picked, the page on show.
    if (self && self->m_container)
        container->invalidate(storyLastChapterProvider(slug));
}

}  // namespace kx

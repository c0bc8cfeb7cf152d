/*
 * Runs the reading page of one story: it loads a chapter, shows its text, plays its recording and
 * moves on when that ends. watchChapter() subscribes to chapter m_n, deliver() receives the value,
 * and takeIn() makes it m_content and loads the audio. goTo() starts the same path for another
 * chapter. Much of this waits in coroutines, during which the reader can close or change chapter,
 * so they test the reader, and where needed the chapter, again before going on. Slug, chapter and
 * autoplay can be set only before open().
 */
#include "features/story/story_reader_state.h"

#include "core/player/media_engine.h"
#include "data/repositories/story_library.h"
#include "data/repositories/story_providers.h"
#include "ui/nav/free_hd_back.h"
#include "features/story/audio/story_audio_controller.h"
#include "features/story/audio/story_audio_engine.h"
#include "features/story/story_logic.h"
#include "features/story/story_pickers.h"
#include "platform/async/spawn.h"
#include "platform/provider/await_settled.h"
#include "platform/router/router.h"
#include "ui/frame_scheduler.h"
#include "ui/modal_route.h"
#include "ui/nav/routes.h"

#include <QDateTime>
#include <QPointer>
#include <QVariantMap>

namespace kx {

StoryReaderState::StoryReaderState(QObject* parent) : ScreenViewState(parent) {
    connect(&m_told, &PassingText::changed, this, &StoryReaderState::toldChanged);
}

StoryReaderState::~StoryReaderState() {
    dispose();
}

void StoryReaderState::setSlug(const QString& slug) {
    if (m_container || slug == m_slug)
        return;
    m_slug = slug;
    emit changed();
}

// m_n is set along with the route's number so that title() shows the right chapter before open().
void StoryReaderState::setChapter(int n) {
    if (m_container)
        return;
    m_routeN = n;
    m_n = n;
    emit changed();
}

void StoryReaderState::setAutoplay(bool on) {
    if (m_container)
        return;
    m_autoplay = on;
    emit changed();
}

void StoryReaderState::open() {
    const ScreenContext context = screen();
    if (ProviderContainer* container = context.container())
        open(*container, context.router());
}

void StoryReaderState::open(ProviderContainer& container, Router* router) {
    // A disposed reader can't be opened again.
    if (m_container || m_disposed)
        return;
    m_container = &container;
    m_router = router;
    m_n = m_routeN;
    // Autoplay from the route counts for the first chapter taken in; takeIn() clears it.
    m_autoplayNext = m_autoplay;
    // Created before the preferences and the chapter are asked for, because both paths end in
    // calls on m_audio.
    m_audio = std::make_unique<StoryAudioController>(container.read(storyAudioEngineFactoryProvider),
                                                     container.read(storyAudioKeepAliveProvider));
    m_audio->onEnded = [this] { onAudioEnded(); };
    connect(m_audio.get(), &StoryAudioController::changed, this, &StoryReaderState::maybePrefetch);
    emit audioChanged();
    spawnDetached(loadPrefs());
    watchChapter();
}

// Runs once, whether called by hand or by the destructor. The flag is set first, and the
// subscriptions go before the audio, so no chapter value starts new work while the audio is shut
// down.
void StoryReaderState::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    m_told.stop();
    releasePrefetch();
    m_loadSub.reset();
    m_watchSub.reset();
    if (m_audio) {
        // The signal and the callback are cut before the audio's own dispose(), so that nothing it
        // reports while stopping can prefetch or turn to the next chapter.
        disconnect(m_audio.get(), nullptr, this, nullptr);
        m_audio->onEnded = nullptr;
        m_audio->dispose();
    }
}

// The values are gathered in locals and applied together after the last read, so the page restyles
// once and a reader that has gone is left alone.
QCoro::Task<> StoryReaderState::loadPrefs() {
    QPointer<StoryReaderState> self(this);
    const std::shared_ptr<StoryPrefs> prefs = m_container->read(storyPrefsProvider);
    const double size = clampStoryFontSize(co_await prefs->fontSize());
    const StoryReaderStyle style = co_await readerStyle(prefs);
    const bool autoNext = co_await prefs->autoNext();
    const double rate = co_await prefs->rate();
    if (!self || !self->shown())
        co_return;
    m_fontSize = size;
    m_style = style;
    m_autoNext = autoNext;
    m_prefsDone = true;
    emit styleChanged();
    // The rate isn't kept here; it goes straight to the audio.
    co_await m_audio->setRate(rate);
}

// ---------------------------------------------------------------- the chapter on show

void StoryReaderState::watchChapter() {
    // Forgets the last result, or an error of the chapter just left would show for the new one.
    m_shown.reset();
    // The new chapter is watched before the old one is let go, so a prefetched entry
    // is never dropped in between.
    ProviderSubscription previous = std::move(m_watchSub);
    m_watchSub = m_container->listen(
        storyChapterProvider({m_n, m_slug}), [this](const AsyncValue<ChapterContent>& value) { deliver(value); }, true);
    previous.reset();
}

void StoryReaderState::deliver(const AsyncValue<ChapterContent>& value) {
    m_shown = value;
    // A failed chapter ends the change, as no takeIn() will follow to do it.
    if (value.showsError())
        m_changing = false;
    emit changed();
    // Content equal to what is on show isn't taken in again, which would load its audio anew.
    if (value.hasValue() && !(m_content && *m_content == value.value()))
        spawnDetached(afterFrame(value.value()));
}

// Takes the content by value, as it is used after the wait. The frame's end lets the page draw
// before the heavier work, and the number is compared afterwards: chapter 5 arriving once the
// reader has moved to 6 is dropped.
QCoro::Task<> StoryReaderState::afterFrame(ChapterContent content) {
    QPointer<StoryReaderState> self(this);
    const std::shared_ptr<FrameScheduler> frames = m_container->read(frameSchedulerProvider);
    co_await frames->endOfFrame();
    if (self && self->shown() && content.n == self->m_n)
        co_await self->takeIn(std::move(content));
}

// Reached both from afterFrame() and from loadWithoutFrame(). Whichever comes first sets
// m_content, and the other then stops at the first test.
QCoro::Task<> StoryReaderState::takeIn(ChapterContent content) {
    if (!shown() || (m_content && *m_content == content))
        co_return;
    QPointer<StoryReaderState> self(this);
    ProviderContainer* container = m_container;
    m_content = content;
    m_changing = false;
    // The chapter is now held by its own watch, so the prefetch can go; this also clears
    // m_prefetchN for the next one.
    releasePrefetch();
    emit changed();
    // Set by goTo(), so the chapter the page opens with isn't announced.
    if (m_tellChapter) {
        m_tellChapter = false;
        m_told.tell(title());
    }
    if (content.hasAudio())
        preloadMediaEngine();
    // Read and cleared before the first wait, so a goTo() during the waits can set its own value
    // without this one wiping it.
    const bool autoplay = m_autoplayNext;
    m_autoplayNext = false;
    const QString slug = m_slug;
    const std::shared_ptr<StoryPrefs> prefs = container->read(storyPrefsProvider);
    spawnDetached(prefs->setLastChapter(slug, m_n));

    std::optional<QString> defaultVoice;
    // A story that fails to load costs only the history entry, the default voice and the title;
    // the audio is still loaded below.
    const AsyncValue<Story> story = co_await awaitSettled(*container, storyDetailProvider(slug));
    if (!self || !self->shown())
        co_return;
    if (story.hasValue()) {
        const Story& s = story.value();
        spawnDetached(story_library::recordHistory(
            prefs, StoryMark{s.slug, s.title, s.author, s.chapterCount, s.audioChapterCount > 0, content.n,
                             content.title, QDateTime::currentDateTime()}));
        defaultVoice = s.defaultVoice;
    }
    // A voice picked in this reader wins over the saved one, which may still be on its way to
    // storage.
    std::optional<QString> voice = m_voice;
    if (!voice) {
        voice = co_await prefs->voice(slug);
        if (!self || !self->shown())
            co_return;
    }
    // The chapter may have changed during the waits; without this test the old chapter's audio
    // would load over the new one's.
    if (!m_content || !(*m_content == content))
        co_return;
    const QString storyTitle = story.hasValue() ? story.value().title : QString();
    m_audio->setNowPlaying(storyTitle.isEmpty() ? QStringLiteral("Đang nghe truyện") : storyTitle, content.title);
    co_await m_audio->loadChapter(content.audio, autoplay, defaultVoice, voice);
}

// Content wins over an error, so a chapter on show stays there when a later refresh fails.
QString StoryReaderState::bodyView() const {
    if (m_content)
        return m_content->textAvailable ? QStringLiteral("text") : QStringLiteral("noText");
    if (m_shown && m_shown->showsError())
        return QStringLiteral("error");
    return QStringLiteral("loading");
}

QString StoryReaderState::title() const {
    return m_content ? chapterLabel(m_content->n, m_content->title) : QString::number(m_n);
}

StoryErrorTexts StoryReaderState::errorTexts() const {
    return m_shown && m_shown->hasError() ? StoryErrorTexts::of(m_shown->errorPtr(), notFoundTitle) : StoryErrorTexts{};
}

QStringList StoryReaderState::paragraphs() const {
    return m_content ? m_content->paragraphs() : QStringList();
}

bool StoryReaderState::hasAudio() const {
    return m_content && m_content->hasAudio();
}

QString StoryReaderState::noTextMessage() const {
    return hasAudio() ? QStringLiteral("Bạn vẫn có thể nghe audio ở thanh phía dưới.") : QString();
}

bool StoryReaderState::prevEnabled() const {
    return m_content && m_content->prev.has_value();
}

bool StoryReaderState::nextEnabled() const {
    return m_content && m_content->next.has_value();
}

bool StoryReaderState::changing() const {
    return m_changing && !m_content && !(m_shown && m_shown->showsError());
}

QObject* StoryReaderState::audioObject() const {
    return m_audio.get();
}

// The watch stays in place, so the reloaded chapter comes in through deliver().
void StoryReaderState::retry() {
    if (shown())
        m_container->invalidate(storyChapterProvider({m_n, m_slug}));
}

void StoryReaderState::back() {
    freeHdBack(m_container, Routes::story(m_slug));
}

void StoryReaderState::goPrev() {
    if (prevEnabled())
        goTo(*m_content->prev);
}

void StoryReaderState::goNext() {
    if (nextEnabled())
        goTo(*m_content->next);
}

// `target` is a copy, which matters because callers read it from m_content, cleared below. Asking
// for the chapter already set does nothing.
void StoryReaderState::goTo(qint64 target, std::optional<bool> autoplay) {
    if (!shown() || target == m_n)
        return;
    // Without an explicit choice, a recording now playing carries on in the new chapter, and a
    // paused one stays paused.
    m_autoplayNext = autoplay.value_or(m_audio->playing());
    m_n = target;
    // Kept once true: a second jump before the first chapter arrives finds m_content already empty
    // and would otherwise end the change.
    m_changing = m_changing || m_content.has_value();
    m_content.reset();
    m_tellChapter = true;
    emit changed();
    emit scrollToTop();
    // Comes last, so that a value delivered at once meets the new number and the cleared content.
    watchChapter();
}

// ---------------------------------------------------------------- automatic advance

void StoryReaderState::onAudioEnded() {
    if (!shown() || !m_content)
        return;
    if (m_autoNext && m_content->next) {
        // Copied out first, since goTo() clears m_content.
        const qint64 next = *m_content->next;
        // Autoplay is passed explicitly because the recording has ended, so playing() can't be
        // relied on to say yes.
        goTo(next, true);
        loadWithoutFrame(next);
    }
}

// Takes the chapter in without waiting for a frame, so the next recording can start even while the
// page isn't being drawn.
void StoryReaderState::loadWithoutFrame(qint64 target) {
    m_loadSub.reset();
    m_loadSub = m_container->listen(
        storyChapterProvider({target, m_slug}),
        [this, target](const AsyncValue<ChapterContent>& value) {
            // The subscription lasts until the next automatic advance or dispose(), so values for
            // a chapter the reader has left must be ignored here.
            if (value.hasValue() && shown() && m_n == target)
                spawnDetached(takeIn(value.value()));
        },
        true);
}

// Runs on each change of the audio. The comparison with m_prefetchN lets the first run during the
// last part subscribe and makes the later ones return.
void StoryReaderState::maybePrefetch() {
    if (!shown() || !m_content || !m_audio->playing() || !m_audio->onLastPart() || !m_autoNext || !m_content->next ||
        m_prefetchN == m_content->next)
        return;
    m_prefetchSub.reset();
    m_prefetchN = *m_content->next;
    // The callback is empty because the subscription is there only to load the chapter and keep it
    // until watchChapter() watches it too.
    m_prefetchSub = m_container->listen(storyChapterProvider({*m_prefetchN, m_slug}),
                                        [](const AsyncValue<ChapterContent>&) {});
}

void StoryReaderState::releasePrefetch() {
    m_prefetchSub.reset();
    m_prefetchN.reset();
}

// ---------------------------------------------------------------- pickers and settings

void StoryReaderState::openChapterPicker() {
    if (shown())
        spawnDetached(pickChapterNow(m_content ? m_content->n : m_n));
}

QCoro::Task<> StoryReaderState::pickChapterNow(qint64 current) {
    QPointer<StoryReaderState> self(this);
    // Reads what is there without waiting: if the story isn't loaded, the picker opens without a
    // total.
    const AsyncValue<Story> story = m_container->read(storyDetailProvider(m_slug));
    std::optional<qint64> total;
    if (story.hasValue() && story.value().chapterCount >= 1)
        total = story.value().chapterCount;
    const std::optional<qint64> picked = co_await showStoryChapterPicker(view(), current, m_slug, total);
    if (picked && *picked != current && self && self->shown())
        self->goTo(*picked);
}

void StoryReaderState::openFontSheet() {
    static const QUrl sheet(QStringLiteral("qrc:/Korvanta/features/story/StoryFontSheet.qml"));
    // The sheet gets the reader itself, so its picks act on the page at once and its result isn't
    // used.
    if (shown())
        spawnDetached(showKxModal(view(), sheet, {{QStringLiteral("reader"), QVariant::fromValue<QObject*>(this)}}));
}

QString StoryReaderState::fontSizeLabel() const {
    return QStringLiteral("Cỡ chữ: ") + QString::number(qRound(m_fontSize));
}

// Also works before open(), in which case the size is applied but not saved. The clamped size is
// the one stored.
void StoryReaderState::setFont(double size) {
    m_fontSize = clampStoryFontSize(size);
    emit styleChanged();
    if (m_container)
        spawnDetached(m_container->read(storyPrefsProvider)->setFontSize(m_fontSize));
}

// The pick functions for face, weight, colour and theme all end here, so any one pick saves the
// whole style.
void StoryReaderState::setStyle(const StoryReaderStyle& style) {
    m_style = style;
    emit styleChanged();
    if (m_container)
        spawnDetached(setReaderStyle(m_container->read(storyPrefsProvider), style));
}

void StoryReaderState::pickFace(const QString& name) {
    setStyle(m_style.copyWith(parseStoryFontFace(name)));
}

void StoryReaderState::pickWeight(const QString& name) {
    setStyle(m_style.copyWith(std::nullopt, parseStoryFontWeight(name)));
}

void StoryReaderState::pickTextColor(const QString& name) {
    // copyWith() takes face, weight, theme and text colour in that order; an empty value leaves
    // its field as it is.
    setStyle(m_style.copyWith(std::nullopt, std::nullopt, std::nullopt, parseStoryTextColor(name)));
}

void StoryReaderState::pickTheme(const QString& name) {
    setStyle(m_style.copyWith(std::nullopt, std::nullopt, parseStoryReaderTheme(name)));
}

void StoryReaderState::setAutoNext(bool on) {
    m_autoNext = on;
    emit styleChanged();
    if (m_container)
        spawnDetached(m_container->read(storyPrefsProvider)->setAutoNext(on));
}

void StoryReaderState::setRate(double rate) {
    if (!shown())
        return;
    spawnDetached(m_audio->setRate(rate));
    spawnDetached(m_container->read(storyPrefsProvider)->setRate(rate));
}

void StoryReaderState::pickVoice(const QString& key) {
    if (!shown())
        return;
    // Remembered for the following chapters, whose takeIn() then skips the saved voice.
    m_voice = key;
    ProviderContainer* container = m_container;
    // The coroutine gets its values as parameters, which live in its frame. Captures would belong
    // to the temporary lambda, which is gone once the coroutine first waits.
    const QString slug = m_slug;
    // The write may end after the reader and its container are gone: the container is
    // touched again only while this reader, which the container outlives, still stands.
    spawnDetached([](QPointer<StoryReaderState> self, ProviderContainer* container, QString slug,
                     QString key) -> QCoro::Task<> {
        // Awaited before the invalidation, so that a fresh read finds the new voice.
        co_await container->read(storyPrefsProvider)->setVoice(slug, key);
        if (self)
            container->invalidate(storyVoicePrefProvider(slug));
    }(QPointer<StoryReaderState>(this), container, slug, key));
    // The audio switches without waiting for the write.
    spawnDetached(m_audio->selectVoice(key));
}

QVariantList StoryReaderState::faceChips() const {
    QVariantList list;
    for (const StoryFontFaceInfo& face : storyFontFaces())
        list.push_back(QVariantMap{{QStringLiteral("key"), face.name},
                                   {QStringLiteral("label"), face.label},
                                   {QStringLiteral("selected"), face.value == m_style.face},
                                   {QStringLiteral("font"), storyFaceFont(face.value, 14, 500)}});
    return list;
}

// The chips share one face and size, so their labels differ in weight alone.
QVariantList StoryReaderState::weightChips() const {
    QVariantList list;
    for (const StoryFontWeightInfo& weight : storyFontWeights())
        list.push_back(QVariantMap{{QStringLiteral("key"), weight.name},
                                   {QStringLiteral("label"), weight.label},
                                   {QStringLiteral("selected"), weight.value == m_style.weight},
                                   {QStringLiteral("font"), storyFaceFont(StoryFontFace::macDinh, 14, weight.weight)}});
    return list;
}

namespace {

// A round swatch of the font sheet: "Aa" (or "A" for the theme's own colour) in `color`
// on `background`.
QVariantMap readerSwatch(const QString& key, const QString& label, bool selected, QRgb color, QRgb background,
                         const QString& glyph, int weight, const QString& spoken) {
    return {{QStringLiteral("key"), key},
            {QStringLiteral("label"), label},
            {QStringLiteral("selected"), selected},
            {QStringLiteral("color"), QColor::fromRgba(color)},
            {QStringLiteral("background"), QColor::fromRgba(background)},
            {QStringLiteral("glyph"), glyph},
            {QStringLiteral("weight"), weight},
            {QStringLiteral("spoken"), spoken}};
}

}  // namespace

QVariantList StoryReaderState::textColorSwatches() const {
    QVariantList list;
    // The swatches lie on the current theme's background, and a colour without a value takes the
    // theme's body colour, so this list changes with the theme too.
    const StoryReaderThemeInfo& theme = infoOf(m_style.theme);
    for (const StoryTextColorInfo& color : storyTextColors())
        list.push_back(readerSwatch(color.name, color.label, color.value == m_style.textColor,
                                    color.color.value_or(theme.body), theme.background,
                                    color.color ? QStringLiteral("Aa") : QStringLiteral("A"), 800,
                                    QStringLiteral("Màu chữ ") + color.label));
    return list;
}

// Shows each theme in its own body colour, whatever text colour is picked.
QVariantList StoryReaderState::themeSwatches() const {
    QVariantList list;
    for (const StoryReaderThemeInfo& theme : storyReaderThemes())
        list.push_back(readerSwatch(theme.name, theme.label, theme.value == m_style.theme, theme.body, theme.background,
                                    QStringLiteral("Aa"), 700, QStringLiteral("Nền ") + theme.label));
    return list;
}

}  // namespace kx

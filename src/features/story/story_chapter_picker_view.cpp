/*
 * Turns the picker's state into values and lists of maps for QML, and hands the moves on to it.
 * The first start that finds a container builds the state, whose callback emits changed, and then
 * listens to the story's detail for the parts. The getters build their lists anew at each read and
 * give neutral values before the start. The moves check their own conditions again, so a call that
 * doesn't apply does nothing.
 */
#include "features/story/story_chapter_picker_view.h"

#include "data/repositories/story_providers.h"
#include "features/story/story_pickers.h"
#include "platform/async/spawn.h"

#include <QPointer>
#include <QVariantMap>

namespace kx {

StoryChapterPickerView::StoryChapterPickerView(QObject* parent) : ScreenViewState(parent) {}
StoryChapterPickerView::~StoryChapterPickerView() = default;

void StoryChapterPickerView::start(const QString& slug, qint64 current, qint64 total) {
    if (ProviderContainer* container = screen().container())
        start(*container, slug, current, total >= 1 ? std::optional<qint64>(total) : std::nullopt);
}

void StoryChapterPickerView::start(ProviderContainer& container, const QString& slug, qint64 current,
                                   std::optional<qint64> total) {
    // Only the first start counts: a later call with another slug or chapter changes nothing.
    if (m_state)
        return;
    // Set before the state is built, because building it already emits changed. The bindings that
    // read then still find m_state null and get the values used before a start.
    m_current = current;
    m_state = std::make_unique<StoryChapterPickerState>(container.read(storyRepositoryProvider), slug, current, total,
                                                        [this] { emit changed(); });
    m_storySub = container.listen(
        storyDetailProvider(slug),
        [this](const AsyncValue<Story>& value) {
            // A detail that is loading or failed without a value leaves the parts as they are; the
            // chapters don't wait for it.
            if (!value.hasValue())
                return;
            m_parts = value.value().parts;
            m_state->setParts(m_parts);
        },
        true);
    // The signal sent while the state was being built came before m_state was set, so the bindings
    // have to read once more.
    emit changed();
}

QVariantList StoryChapterPickerView::entries() const {
    QVariantList list;
    if (!m_state)
        return list;
    // Counts chapter rows as well as headers, so a header's key holds its place in the whole list:
    // a header, three chapters and a second header give part-0 and part-4.
    int index = 0;
    for (const ChapterListEntry& entry : m_state->entries()) {
        if (const auto* header = std::get_if<ChapterPartHeader>(&entry)) {
            list.push_back(QVariantMap{{QStringLiteral("kind"), QStringLiteral("part")},
                                       {QStringLiteral("title"), header->title},
                                       {QStringLiteral("key"), QStringLiteral("story-picker-part-%1").arg(index)}});
        } else {
            const StoryChapter& chapter = std::get<ChapterRow>(entry).chapter;
            list.push_back(QVariantMap{{QStringLiteral("kind"), QStringLiteral("chapter")},
                                       {QStringLiteral("n"), chapter.n},
                                       {QStringLiteral("label"), chapterLabel(chapter.n, chapter.title)},
                                       {QStringLiteral("current"), chapter.n == m_current},
                                       {QStringLiteral("hasAudio"), chapter.hasAudio()},
                                       {QStringLiteral("key"), QStringLiteral("story-picker-%1").arg(chapter.n)}});
        }
        ++index;
    }
    return list;
}

QVariantList StoryChapterPickerView::cells() const {
    QVariantList list;
    if (!m_state)
        return list;
    for (const StoryChapter& chapter : m_state->chapters()) {
        list.push_back(QVariantMap{{QStringLiteral("n"), chapter.n},
                                   {QStringLiteral("current"), chapter.n == m_current},
                                   {QStringLiteral("spoken"), chapterLabel(chapter.n, chapter.title) +
                                                                  (chapter.hasAudio() ? QStringLiteral(", có audio") : QString())},
                                   {QStringLiteral("key"), QStringLiteral("story-picker-%1").arg(chapter.n)}});
    }
    return list;
}

// Counts over the same list as cells(), without part headers, so the index fits the grid. It is 0
// as well while a group loads.
int StoryChapterPickerView::focusIndex() const {
    if (!m_state)
        return 0;
    const QList<StoryChapter> chapters = m_state->chapters();
    for (int i = 0; i < chapters.size(); ++i) {
        if (chapters[i].n == m_current)
            return i;
    }
    return 0;
}

QVariantList StoryChapterPickerView::partChips() const {
    if (!m_state || !m_state->partsShown())
        return {};
    // The place handed on is the start of the group on show, not the current chapter, so the chips
    // follow the moves.
    return storyPartChips(m_state->parts(), m_state->from());
}

void StoryChapterPickerView::goFirst() {
    if (m_state && m_state->previousEnabled())
        m_state->goFirst();
}

void StoryChapterPickerView::goCurrent() {
    if (m_state && m_state->currentGroupAway())
        m_state->goCurrent();
}

void StoryChapterPickerView::goPart(qint64 fromN) {
    if (m_state)
        m_state->partPicked(fromN);
}

void StoryChapterPickerView::goPrevious() {
    if (m_state && m_state->previousEnabled())
        m_state->goPrevious();
}

void StoryChapterPickerView::goNext() {
    if (m_state && m_state->nextEnabled())
        m_state->goNext();
}

void StoryChapterPickerView::retry() {
    if (m_state)
        m_state->retry();
}

void StoryChapterPickerView::pickPart() {
    if (m_state && m_state->partsShown())
        spawnDetached(pickPartNow());
}

// The picker can be closed while the part sheet is open, so the answer is used only if this
// object, its state and its view are still there. A part from chapter 350 leads to the group at
// 301.
QCoro::Task<> StoryChapterPickerView::pickPartNow() {
    QPointer<StoryChapterPickerView> self(this);
    QCoro::Task<std::optional<StoryPart>> asking = showStoryPartPicker(view(), m_current, m_parts);
    const std::optional<StoryPart> part = co_await std::move(asking);
    if (part && self && self->m_state && self->view())
        self->m_state->partPicked(part->fromN);
}

}  // namespace kx

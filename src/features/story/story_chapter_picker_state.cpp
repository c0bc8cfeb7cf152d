/*
 * Loads a story's chapters one group at a time and derives the picker's view from the group start,
 * the last page received and the loading and failed flags. Moves go through goGroup, which sets
 * the start and calls load. Each load takes a new request number, and an answer with an older
 * number is dropped. The last page is kept while another loads, so the title still has an end to
 * name, but the rows stay hidden until the answer is in.
 */
#include "features/story/story_chapter_picker_state.h"

#include "data/repositories/story_repository.h"
#include "platform/async/spawn.h"

#include <algorithm>

namespace kx {

// Taking 1 off before dividing keeps a group's last chapter inside it: 200 gives 199 / 100 = 1, so
// 101, while 201 gives 201.
qint64 StoryChapterPickerState::groupStartOf(qint64 n) {
    return ((std::max<qint64>(n, 1) - 1) / groupSize) * groupSize + 1;
}

StoryChapterPickerState::StoryChapterPickerState(std::shared_ptr<StoryRepository> repository, QString slug,
                                                 qint64 current, std::optional<qint64> total,
                                                 std::function<void()> changed)
    : m_repository(std::move(repository)),
      m_slug(std::move(slug)),
      m_current(current),
      m_total(total),
      m_from(groupStartOf(current)),
      m_changed(std::move(changed)),
      m_self(std::make_shared<StoryChapterPickerState*>(this)) {
    // Runs the changed callback before the constructor returns, so the callback must cope with an
    // owner that doesn't hold this object yet.
    load();
}

StoryChapterPickerState::~StoryChapterPickerState() {
    *m_self = nullptr;
}

void StoryChapterPickerState::setParts(const QList<StoryPart>& parts) {
    m_parts = parts;
    changed();
}

QString StoryChapterPickerState::bodyView() const {
    if (m_loading)
        return QStringLiteral("loading");
    if (m_failed || !m_page || m_page->items.isEmpty())
        return QStringLiteral("error");
    return QStringLiteral("list");
}

// goNext starts one past this number, so a second goNext during a load asks for the same group
// again.
qint64 StoryChapterPickerState::lastShown() const {
    return m_page && !m_page->items.isEmpty() ? m_page->items.last().n : m_from;
}

QString StoryChapterPickerState::title() const {
    QString text = QStringLiteral("Chương %1–%2").arg(m_from).arg(lastShown());
    if (m_total)
        text += QStringLiteral(" / ") + QString::number(*m_total);
    return text;
}

bool StoryChapterPickerState::nextEnabled() const {
    if (m_total)
        return lastShown() < *m_total;
    return m_page && m_page->hasNext;
}

QList<ChapterListEntry> StoryChapterPickerState::entries() const {
    if (m_loading || m_failed || !m_page)
        return {};
    return groupChapters(m_page->items, m_parts);
}

QList<StoryChapter> StoryChapterPickerState::chapters() const {
    if (m_loading || m_failed || !m_page)
        return {};
    return m_page->items;
}

double StoryChapterPickerState::firstOffset() const {
    const QList<ChapterListEntry> list = entries();
    const auto at = std::find_if(list.cbegin(), list.cend(), [this](const ChapterListEntry& entry) {
        const auto* row = std::get_if<ChapterRow>(&entry);
        return row && row->chapter.n == m_current;
    });
    // Part headers count as rows of the same height: index 10 gives (10 − 2) × 52 = 416.
    const qsizetype i = at == list.cend() ? -1 : at - list.cbegin();
    return i < 3 ? 0 : double(i - 2) * rowHeight;
}

void StoryChapterPickerState::goGroup(qint64 from) {
    m_from = std::max<qint64>(from, 1);
    load();
}

void StoryChapterPickerState::load() {
    const quint64 request = ++m_request;
    m_loading = true;
    m_failed = false;
    changed();
    spawn(
        m_repository->chapters(m_slug, m_from, groupSize),
        [alive = m_self, request](const StoryChaptersPage& page) {
            StoryChapterPickerState* self = *alive;
            // Only the latest move's answer is shown.
            if (!self || request != self->m_request)
                return;
            self->m_page = page;
            self->m_loading = false;
            self->changed();
        },
        [alive = m_self, request](std::exception_ptr) {
            StoryChapterPickerState* self = *alive;
            if (!self || request != self->m_request)
                return;
            self->m_loading = false;
            self->m_failed = true;
            self->changed();
        });
}

}  // namespace kx

// The chapter picker of phone and desktop: groups of 100 chapters from a group start,
// moves to the previous and next group and to a part's group, the header's title, the
// rows with the current chapter marked, and the first offset that shows it with two rows
// above. Only the latest group's answer is shown.
#pragma once

#include "data/models/story.h"
#include "features/story/story_logic.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class StoryRepository;

class StoryChapterPickerState {
public:
    static constexpr qint64 groupSize = 100;
    static constexpr double rowHeight = 52;

    // The group that holds chapter `n` (below 1 counts as 1) starts here.
    static qint64 groupStartOf(qint64 n);

    // `changed` runs after every change of what the picker shows.
    StoryChapterPickerState(std::shared_ptr<StoryRepository> repository, QString slug, qint64 current,
                            std::optional<qint64> total, std::function<void()> changed = {});
    ~StoryChapterPickerState();
    StoryChapterPickerState(const StoryChapterPickerState&) = delete;
    StoryChapterPickerState& operator=(const StoryChapterPickerState&) = delete;

    // The story's parts, for the part headers and the part pick; none while not loaded.
    void setParts(const QList<StoryPart>& parts);

    qint64 from() const { return m_from; }
    // "loading", "error" or "list".
    QString bodyView() const;
    // "Chương 201–300 / 1203"; while a group loads, the last one at hand gives the end.
    QString title() const;
    bool previousEnabled() const { return m_from >= 2; }
    bool nextEnabled() const;
    bool partsShown() const { return m_parts.size() >= 2; }
    QList<ChapterListEntry> entries() const;
    // The group's chapters in the page's order, without part headers.
    QList<StoryChapter> chapters() const;
    const QList<StoryPart>& parts() const { return m_parts; }
    // Whether another group than the current chapter's is on show.
    bool currentGroupAway() const { return groupStartOf(m_current) != m_from; }
    // 0 when the current chapter is among the first three rows or absent, else
    // (i − 2) × 52.
    double firstOffset() const;

    void goPrevious() { goGroup(m_from - groupSize); }
    void goNext() { goGroup(lastShown() + 1); }
    void retry() { goGroup(m_from); }
    void goFirst() { goGroup(1); }
    void goCurrent() { goGroup(groupStartOf(m_current)); }
    void partPicked(qint64 fromN) { goGroup(groupStartOf(fromN)); }
    // Moves to the group starting at `from` (below 1: 1) and asks for it.
    void goGroup(qint64 from);

private:
    void changed() {
        if (m_changed)
            m_changed();
    }

    qint64 lastShown() const;
    void load();

    std::shared_ptr<StoryRepository> m_repository;
    QString m_slug;
    qint64 m_current;
    std::optional<qint64> m_total;
    QList<StoryPart> m_parts;
    qint64 m_from;
    quint64 m_request = 0;
    bool m_loading = true;
    bool m_failed = false;
    std::optional<StoryChaptersPage> m_page;
    std::function<void()> m_changed;
    // Cleared when the picker goes, so a late answer finds nothing to change.
    std::shared_ptr<StoryChapterPickerState*> m_self;
};

}  // namespace kx

// The pickers of a story's reading place: the chapter picker (a sheet on the phone, a
// dialog on desktop) and the part sheet. Each gives the pick, or none when closed.
#pragma once

#include "data/models/story.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantList>

#include <optional>

class QQuickItem;

namespace kx {

// The parts as the part sheet shows them: maps of "key", "title" (the key when the title
// is empty), "fromN", "toN", "range", "spoken" and "current" (it holds chapter `current`).
QVariantList storyPartRows(const QList<StoryPart>& parts, std::optional<qint64> current);

// The TV part chips: the rows above with "label" (the title) and "selected" (the part
// `partOfChapter` gives for chapter `shown`).
QVariantList storyPartChips(const QList<StoryPart>& parts, qint64 shown);

// Opens the chapter picker over the window of `context` on the group of `current`;
// `total` is the story's chapter count when known. Gives the chapter picked. On the TV
// layout it is the TV picker.
QCoro::Task<std::optional<qint64>> showStoryChapterPicker(QQuickItem* context, qint64 current, QString slug,
                                                          std::optional<qint64> total);

// The TV picker: a grid of chapter numbers in a panel on the right, the remote's focus
// kept inside it.
QCoro::Task<std::optional<qint64>> showTvStoryChapterPicker(QQuickItem* context, qint64 current, QString slug,
                                                            std::optional<qint64> total);

// Opens the part sheet with the part holding `current` highlighted. Gives the part picked.
QCoro::Task<std::optional<StoryPart>> showStoryPartPicker(QQuickItem* context, std::optional<qint64> current,
                                                          QList<StoryPart> parts);

}  // namespace kx

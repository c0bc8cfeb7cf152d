/*
 * Prepares the rows of the part and chapter pickers, opens them as modals and turns the untyped
 * answer into a chapter number or a part. The chapter pickers share askChapter() and differ only
 * in the QML they load. The functions are coroutines or hand on a coroutine's task, so the pick
 * arrives once the modal has closed.
 */
#include "features/story/story_pickers.h"

#include "core/layout/current_layout.h"
#include "features/story/story_logic.h"
#include "ui/modal_route.h"

#include <QUrl>
#include <QVariantMap>

namespace kx {

// Both ends of a part belong to it: with chapters 1 to 10, a `current` of 10 marks the part.
// Without a `current` no row is marked.
QVariantList storyPartRows(const QList<StoryPart>& parts, std::optional<qint64> current) {
    QVariantList list;
    for (const StoryPart& p : parts) {
        const QString title = p.title.isEmpty() ? p.key : p.title;
        list.push_back(QVariantMap{
            {QStringLiteral("key"), p.key},
            {QStringLiteral("title"), title},
            {QStringLiteral("fromN"), p.fromN},
            {QStringLiteral("toN"), p.toN},
            {QStringLiteral("range"), QStringLiteral("chương %1–%2").arg(p.fromN).arg(p.toN)},
            {QStringLiteral("spoken"), QStringLiteral("%1, chương %2 đến %3").arg(title).arg(p.fromN).arg(p.toN)},
            {QStringLiteral("current"), current && *current >= p.fromN && *current <= p.toN}});
    }
    return list;
}

// Selection goes by the key of the one part found for `shown`, so where ranges overlap the first
// part is selected. The rows are built without a current chapter, which leaves "current" false in
// the chips.
QVariantList storyPartChips(const QList<StoryPart>& parts, qint64 shown) {
    const std::optional<StoryPart> part = partOfChapter(parts, shown);
    QVariantList chips = storyPartRows(parts, std::nullopt);
    for (QVariant& chip : chips) {
        QVariantMap map = chip.toMap();
        map.insert(QStringLiteral("label"), map.value(QStringLiteral("title")));
        map.insert(QStringLiteral("selected"), part && part->key == map.value(QStringLiteral("key")).toString());
        // toMap() gave a copy, so the changed map has to be put back into the list.
        chip = map;
    }
    return chips;
}

namespace {

// Slug and URL are taken by value because the coroutine may outlive the caller's strings. An
// unknown total reaches the picker as 0.
QCoro::Task<std::optional<qint64>> askChapter(QQuickItem* context, QUrl picker, qint64 current, QString slug,
                                              std::optional<qint64> total) {
    QCoro::Task<std::optional<QVariant>> asking =
        showKxModal(context, picker,
                    {{QStringLiteral("slug"), slug},
                     {QStringLiteral("current"), current},
                     {QStringLiteral("total"), total ? QVariant(*total) : QVariant(qint64(0))}});
    const std::optional<QVariant> answer = co_await std::move(asking);
    // Stays false both for a closed picker and for an answer that isn't a number, so one test
    // covers the two.
    bool isNumber = false;
    const qint64 n = answer ? answer->toLongLong(&isNumber) : 0;
    if (!isNumber)
        co_return std::nullopt;
    co_return n;
}

}  // namespace

QCoro::Task<std::optional<qint64>> showStoryChapterPicker(QQuickItem* context, qint64 current, QString slug,
                                                          std::optional<qint64> total) {
    // The layout is asked for only with a context; without one the phone and desktop picker is
    // used.
    if (context && kxLayoutOf(context) == AppLayout::tv)
        return showTvStoryChapterPicker(context, current, std::move(slug), total);
    return askChapter(context, QUrl(QStringLiteral("qrc:/Korvanta/features/story/StoryChapterPicker.qml")), current,
                      std::move(slug), total);
}

QCoro::Task<std::optional<qint64>> showTvStoryChapterPicker(QQuickItem* context, qint64 current, QString slug,
                                                            std::optional<qint64> total) {
    return askChapter(context, QUrl(QStringLiteral("qrc:/Korvanta/features/story/tv/TvStoryChapterPicker.qml")),
                      current, std::move(slug), total);
}

// The parts are taken by value, since they are searched again after the sheet has closed.
QCoro::Task<std::optional<StoryPart>> showStoryPartPicker(QQuickItem* context, std::optional<qint64> current,
                                                          QList<StoryPart> parts) {
    static const QUrl sheet(QStringLiteral("qrc:/Korvanta/features/story/StoryPartSheet.qml"));
    QCoro::Task<std::optional<QVariant>> asking =
        showKxModal(context, sheet,
                    {{QStringLiteral("parts"), storyPartRows(parts, current)}});
    const std::optional<QVariant> answer = co_await std::move(asking);
    if (!answer)
        co_return std::nullopt;
    // Only the key is read from the answer; the part given back comes from `parts`, and an unknown
    // key gives none.
    const QString key = answer->toMap().value(QStringLiteral("key")).toString();
    for (const StoryPart& p : parts) {
        if (p.key == key)
            co_return p;
    }
    co_return std::nullopt;
}

}  // namespace kx

// The story service: the catalogue, details, chapter lists, chapters, authors and
// voices; and the function that makes the service's audio links absolute.
#pragma once

#include "data/models/paged.h"
#include "data/models/story.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace kx {

class StoryRepository {
public:
    virtual ~StoryRepository() = default;

    // One page of the catalogue, searched by `q` (trimmed; ignored when blank) and
    // limited to an author's stories when `author` is given.
    virtual QCoro::Task<Paged<Story>> list(QString q, QString author = {}, qint64 page = 1, qint64 limit = 20) = 0;
    virtual QCoro::Task<Story> detail(QString slug) = 0;
    // Chapters from number `from` on.
    virtual QCoro::Task<StoryChaptersPage> chapters(QString slug, qint64 from, qint64 limit) = 0;
    // One chapter with its text and audio, links absolute.
    virtual QCoro::Task<ChapterContent> chapter(QString slug, qint64 n) = 0;
    virtual QCoro::Task<QList<StoryAuthor>> authors() = 0;
    // Every voice, also those without a key.
    virtual QCoro::Task<QList<StoryVoice>> voices() = 0;
};

// A link of the service made absolute against `base` ("https://host[:port]"): absolute
// http(s) links stay, "/api/..." goes under the base, other links under its "/api/v1".
// A blank link gives the empty text.
QString resolveStoryUrl(const QString& base, const QString& link);

}  // namespace kx

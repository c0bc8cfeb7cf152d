/*
 * Builds the short texts shown with search results from the fields of a title or a story. The meta
 * lines collect only the parts that are known and join them with one separator, so a missing part
 * leaves no stray dot and no parts give an empty string. The badge instead returns no value when
 * there is no country.
 */
#include "features/search/search_result_texts.h"
#include "data/format.h"

#include "data/episode_display.h"
#include "data/models/movie_card.h"
#include "data/models/story.h"

#include <QStringList>

namespace kx {

namespace {

const QString searchTextsSeparator = QStringLiteral(" · ");

std::optional<QString> searchStatusWord(const MovieCard& card) {
    const std::optional<MovieStatus> status = card.status();
    if (!status)
        return std::nullopt;
    switch (*status) {
    case MovieStatus::airing:
        return QStringLiteral("Đang ra");
    case MovieStatus::upcoming:
        return QStringLiteral("Sắp chiếu");
    case MovieStatus::completed:
        return QStringLiteral("Hoàn thành");
    }
    // A status outside the cases above is treated like an unknown one.
    return std::nullopt;
}

}  // namespace

std::optional<QString> searchLangBadge(const MovieCard& card) {
    const QString country = card.country.trimmed();
    if (country.isEmpty())
        return std::nullopt;
    // Composing the accents lets "Nhật" match however its marks were encoded, and lower case makes
    // the match ignore capitals.
    const QString folded = country.normalized(QString::NormalizationForm_C).toLower();
    // Part of the name is enough: "Trung Quốc" gives "Trung".
    if (folded.contains(QStringLiteral("trung")))
        return QStringLiteral("Trung");
    if (folded.contains(QStringLiteral("nhật")))
        return QStringLiteral("Nhật");
    return country;
}

QString searchMeta(const MovieCard& card) {
    QStringList parts;
    const EpisodeFields fields = episodeFieldsOf(card);
    // Tested before the episodes, so a single film never shows an episode text; the status word
    // can still follow it.
    if (isSingleFilm(fields)) {
        parts.append(QStringLiteral("Phim lẻ"));
    } else if (const std::optional<QString> episodes = episodeDisplayText(fields)) {
        // The service's ready-made label may already say "Tập 3": never "Tập Tập 3".
        const bool labelled = episodes->startsWith(QStringLiteral("tập"), Qt::CaseInsensitive);
        parts.append(labelled ? *episodes : QStringLiteral("Tập ") + *episodes);
    }
    if (const std::optional<QString> word = searchStatusWord(card))
        parts.append(*word);
    return parts.join(searchTextsSeparator);
}

QString searchStoryMeta(const Story& story) {
    QStringList parts;
    const QString author = story.author.trimmed();
    if (!author.isEmpty())
        parts.append(author);
    // A count of zero adds no part.
    if (story.chapterCount > 0)
        parts.append(formatChapterCount(story.chapterCount));
    if (story.audioChapterCount > 0)
        parts.append(QStringLiteral("có audio"));
    return parts.join(searchTextsSeparator);
}

}  // namespace kx

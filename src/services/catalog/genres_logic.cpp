/*
 * Holds the choices of the genre selects and translates between them and the route query.
 * parseGenreFilters reads the parameters that genresPath writes, so their names must agree in
 * both. The tables are the single list of accepted origins, statuses and sorts: a value added
 * there is offered and parsed alike.
 */
#include "services/catalog/genres_logic.h"

#include "data/format.h"

#include <QUrlQuery>

namespace kx {

const QList<GenreOption>& genreOriginOptions() {
    static const QList<GenreOption> options{{QStringLiteral("Tất cả"), QVariant()},
                                            {QStringLiteral("Phim Trung"), QStringLiteral("cn")},
                                            {QStringLiteral("Anime Nhật"), QStringLiteral("jp")}};
    return options;
}

const QList<GenreOption>& genreStatusOptions() {
    static const QList<GenreOption> options{{QStringLiteral("Tất cả"), QVariant()},
                                            {QStringLiteral("Đang ra"), 0},
                                            {QStringLiteral("Hoàn thành"), 2}};
    return options;
}

const QList<GenreOption>& genreSortOptions() {
    static const QList<GenreOption> options{{QStringLiteral("Mới cập nhật"), QStringLiteral("latest")},
                                            {QStringLiteral("Xem nhiều"), QStringLiteral("views")},
                                            {QStringLiteral("Được thích"), QStringLiteral("likes")},
                                            {QStringLiteral("Năm ra mắt"), QStringLiteral("year")},
                                            {QStringLiteral("Điểm cao"), QStringLiteral("score")}};
    return options;
}

bool genreSortNeedsFilters(const QString& sort) {
    return sort == QLatin1String("likes") || sort == QLatin1String("year");
}

namespace {

// The table's text value equal to `value`, if any (the "all" choice never matches).
std::optional<QString> genresLogicTextIn(const QList<GenreOption>& options, const QString& value) {
    for (const GenreOption& option : options) {
        // A missing parameter arrives as an empty string, which is also what a null QVariant
        // converts to. The null and type tests keep it from matching the "all" choice. The
        // comparison is case-sensitive, so "CN" gives none.
        if (!option.value.isNull() && option.value.typeId() == QMetaType::QString && option.value.toString() == value)
            return value;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> parseGenreQuery(const std::optional<QString>& value) {
    if (!value)
        return std::nullopt;
    const QString trimmed = value->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

ParsedGenreFilters parseGenreFilters(const QMap<QString, QString>& query) {
    ParsedGenreFilters parsed;
    bool ok = false;
    const int status = query.value(QStringLiteral("trang-thai")).trimmed().toInt(&ok);
    // Without this test, missing or non-numeric text would count as status 0, which is a real
    // choice, because toInt gives 0 on failure. A number outside the table, such as 1, parses but
    // leaves the status empty.
    if (ok) {
        for (const GenreOption& option : genreStatusOptions()) {
            // A null QVariant also converts to 0, so the null test keeps the "all" row from
            // standing for status 0.
            if (!option.value.isNull() && option.value.toInt() == status)
                parsed.status = status;
        }
    }
    parsed.sort = genresLogicTextIn(genreSortOptions(), query.value(QStringLiteral("sap-xep")).trimmed());
    parsed.country = genresLogicTextIn(genreOriginOptions(), query.value(QStringLiteral("nguon")).trimmed());
    // The category has no table to match, so any text that is not blank is taken, trimmed.
    const auto category = query.constFind(QStringLiteral("the-loai"));
    if (category != query.constEnd())
        parsed.category = parseGenreQuery(*category);
    return parsed;
}

QList<GenreOption> genreSortOptionsFor(std::optional<bool> supported) {
    // An empty optional compares unequal to false, so unknown support keeps the full list just as
    // true does. Testing the optional as a condition would ask only whether it holds a value.
    if (supported != false)
        return genreSortOptions();
    QList<GenreOption> kept;
    for (const GenreOption& option : genreSortOptions()) {
        if (!genreSortNeedsFilters(option.value.toString()))
            kept.append(option);
    }
    return kept;
}

QString genreCountText(const QString& categoryTitle, qint64 total, bool compact) {
    QString text = formatThousands(total) + QStringLiteral(" phim");
    if (categoryTitle.isEmpty())
        return text;
    return text + (compact ? QStringLiteral(" · ") : QStringLiteral(" thuộc thể loại ")) + categoryTitle;
}

QString genresPath(std::optional<int> status, const std::optional<QString>& sort) {
    QUrlQuery query;
    // Tests for presence, not for a non-zero number, so status 0 still gives "trang-thai=0".
    if (status)
        query.addQueryItem(QStringLiteral("trang-thai"), QString::number(*status));
    if (sort)
        query.addQueryItem(QStringLiteral("sap-xep"), *sort);
    const QString base = QStringLiteral("/the-loai");
    return query.isEmpty() ? base : base + u'?' + query.toString(QUrl::FullyEncoded);
}

const QString& genresAiringPath() {
    static const QString path = genresPath(0, QStringLiteral("latest"));
    return path;
}

}  // namespace kx

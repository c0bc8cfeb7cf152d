// One page of a paged answer: {"items": [...], "page", "limit", "total"}.
#pragma once

#include "data/models/catalog_json.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <algorithm>
#include <utility>

namespace kx {

template <typename T>
struct Paged {
    static constexpr qint64 maxPage = qint64(1) << 30;

    QList<T> items;
    qint64 page = 1;
    qint64 limit = 0;  // page size
    qint64 total = 0;  // items in the whole list

    // `read` turns one item object into a T. A missing or bad "page" is 1 (and it is kept
    // within 1 ... 2^30), a missing or non-positive "limit" the default, a missing "total"
    // the number of items read. A value that is not an object gives an empty page 1.
    template <typename Reader>
    static Paged fromJson(const QJsonValue& value, Reader&& read, qint64 defaultLimit) {
        const QJsonObject o = catalog_json::jMap(value);
        Paged paged;
        const QList<QJsonObject> objects = catalog_json::jMapList(o.value(QLatin1String("items")));
        paged.items.reserve(objects.size());
        for (const QJsonObject& object : objects)
            paged.items.append(read(object));
        paged.page = std::clamp<qint64>(catalog_json::jInt(o.value(QLatin1String("page")), 1), 1, maxPage);
        const qint64 limit = catalog_json::jInt(o.value(QLatin1String("limit")), defaultLimit);
        paged.limit = limit < 1 ? defaultLimit : limit;
        paged.total = catalog_json::jInt(o.value(QLatin1String("total")), paged.items.size());
        return paged;
    }

    bool operator==(const Paged&) const = default;
};

}  // namespace kx

// A genre category of the catalogue. The catalogue cache stores categories through toJson.
#pragma once

#include "data/models/ordered_json.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace kx {

struct Category {
    QString id;
    QString title;
    QString alias;  // slug of the genre routes and the "category" query value
    QString image;  // image address
    qint64 count = 0;  // number of titles

    static Category fromJson(const QJsonValue& value);
    // The categories of the answer's "items", in order, without those whose alias is
    // empty (they could not be opened).
    static QList<Category> listFromBody(const QJsonValue& body);
    // "id", "title", "alias", "image" and "count".
    // "id", "title", "alias", "image" and "count", in this order.
    OrderedJsonObject toJson() const;

    bool operator==(const Category&) const = default;
};

}  // namespace kx

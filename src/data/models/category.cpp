/*
 * Converts genre categories between JSON and the Category record. listFromBody reads each entry
 * through fromJson, and toJson writes the same keys that fromJson reads, so both must change
 * together.
 */
#include "data/models/category.h"

#include "data/models/catalog_json.h"

namespace kx {

using namespace catalog_json;

Category Category::fromJson(const QJsonValue& value) {
    const QJsonObject o = jMap(value);
    Category category;
    category.id = jStr(o.value(QLatin1String("id")));
    category.title = jStr(o.value(QLatin1String("title")));
    category.alias = jStr(o.value(QLatin1String("alias")));
    category.image = jStr(o.value(QLatin1String("image")));
    category.count = jInt(o.value(QLatin1String("count")));
    return category;
}

QList<Category> Category::listFromBody(const QJsonValue& body) {
    QList<Category> categories;
    // A body that is no map, or has no "items" list, ends as an empty list here.
    for (const QJsonObject& object : jMapList(jMap(body).value(QLatin1String("items")))) {
        Category category = fromJson(object);
        // Tested after conversion, so a numeric alias has become text and is kept.
        if (!category.alias.isEmpty())
            categories.append(std::move(category));
    }
    return categories;
}

OrderedJsonObject Category::toJson() const {
    OrderedJsonObject o;
    o.insert(QLatin1String("id"), id)
        .insert(QLatin1String("title"), title)
        .insert(QLatin1String("alias"), alias)
        .insert(QLatin1String("image"), image)
        .insert(QLatin1String("count"), count);
    return o;
}

}  // namespace kx

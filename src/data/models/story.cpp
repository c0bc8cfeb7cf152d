#include "data/models/story.h"

#include "data/models/catalog_json.h"

namespace kx {

std::optional<MovieStoryRef> MovieStoryRef::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QString slug = catalog_json::jStr(value.toObject().value(QLatin1String("slug")));
    if (slug.isEmpty())
        return std::nullopt;
    return MovieStoryRef{slug};
}

}  // namespace kx

// Story records. So far only the link from a title to the story it was made from.
#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace kx {

// The story linked from a title's detail record.
struct MovieStoryRef {
    QString slug;

    // None unless the value is an object with a non-empty "slug".
    static std::optional<MovieStoryRef> fromJson(const QJsonValue& value);
    bool operator==(const MovieStoryRef&) const = default;
};

}  // namespace kx

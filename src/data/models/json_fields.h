// The small steps the record readers and writers of both reader families share: a member
// by its key, a list's objects read into records, a member that only a JSON text fills,
// and an optional written as its value or null.
#pragma once

#include "data/models/catalog_json.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QList>
#include <QString>

#include <optional>

namespace kx::json {

inline QJsonValue at(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key));
}

// The objects of a list (the one rule of both families: other elements are skipped, and
// anything but a list gives an empty list), each read by `read`, in order.
template <typename T, typename Read>
QList<T> listOf(const QJsonValue& value, Read read) {
    const QList<QJsonObject> objects = catalog_json::jMapList(value);
    QList<T> records;
    records.reserve(objects.size());
    for (const QJsonObject& object : objects)
        records.append(read(object));
    return records;
}

// The same, each object read by T::fromJson.
template <typename T>
QList<T> listOf(const QJsonValue& value) {
    return listOf<T>(value, [](const QJsonObject& object) { return T::fromJson(object); });
}

// A JSON text unchanged; anything else, numbers included, the empty text.
inline QString textOnly(const QJsonValue& value) {
    return value.isString() ? value.toString() : QString();
}

template <typename T>
QJsonValue orNull(const std::optional<T>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

}  // namespace kx::json

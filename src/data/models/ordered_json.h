// A JSON object that keeps its members in the order they were added, for stored forms
// whose key order is fixed (QJsonObject sorts its keys by name and writes a whole real
// without its point).
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QList>

namespace kx {

class OrderedJsonObject {
public:
    // The value as QJsonDocument writes it.
    OrderedJsonObject& insert(QLatin1String key, const QJsonValue& value);
    // Always written as a real ("0.0", "8.5", "1e+21"); a value that is no finite number
    // as null, as QJsonDocument does.
    OrderedJsonObject& insertReal(QLatin1String key, double value);
    // An object keeping its own order.
    OrderedJsonObject& insertObject(QLatin1String key, const OrderedJsonObject& object);
    // A list of objects, each keeping its own order.
    OrderedJsonObject& insertList(QLatin1String key, const QList<OrderedJsonObject>& objects);

    // Compact JSON text (UTF-8).
    QByteArray toText() const;
    // The same members for readers, which look keys up by name.
    QJsonObject toObject() const;

private:
    OrderedJsonObject& insertText(QLatin1String key, const QByteArray& valueText);

    QByteArray m_members;  // "key":value, joined by ","
};

// Each record's ordered form, in list order.
template <typename T>
QList<OrderedJsonObject> orderedList(const QList<T>& records) {
    QList<OrderedJsonObject> objects;
    objects.reserve(records.size());
    for (const T& record : records)
        objects.append(record.toJson());
    return objects;
}

}  // namespace kx

/*
 * Builds a JSON object as text, appending members so that they keep their order. The public
 * inserts render their value first and hand it to one private append, which adds the comma and
 * key. Nothing looks for earlier members, so a key inserted twice is written twice.
 */
#include "data/models/ordered_json.h"

#include "data/models/json_numbers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace kx {

namespace {

// A lone value is written through a one-element array, whose brackets are dropped.
QByteArray valueText(const QJsonValue& value) {
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For the text a, the array form ["a"] has 5 bytes, and the middle 3 are "a" with its quotes.
    return array.mid(1, array.size() - 2);
}

}  // namespace

OrderedJsonObject& OrderedJsonObject::insertText(QLatin1String key, const QByteArray& text) {
    if (!m_members.isEmpty())
        m_members += ',';
    // The key is quoted and escaped here, but `text` goes in unchanged and must already be valid
    // JSON.
    m_members += valueText(QJsonValue(key)) + ':' + text;
    return *this;
}

OrderedJsonObject& OrderedJsonObject::insert(QLatin1String key, const QJsonValue& value) {
    return insertText(key, valueText(value));
}

OrderedJsonObject& OrderedJsonObject::insertReal(QLatin1String key, double value) {
    return insertText(key, std::isfinite(value) ? json::realText(value).toLatin1() : QByteArrayLiteral("null"));
}

OrderedJsonObject& OrderedJsonObject::insertObject(QLatin1String key, const OrderedJsonObject& object) {
    return insertText(key, object.toText());
}

OrderedJsonObject& OrderedJsonObject::insertList(QLatin1String key, const QList<OrderedJsonObject>& objects) {
    QByteArray text = "[";
    for (qsizetype i = 0; i < objects.size(); ++i) {
        if (i > 0)
            text += ',';
        text += objects[i].toText();
    }
    text += ']';
    return insertText(key, text);
}

QByteArray OrderedJsonObject::toText() const {
    return '{' + m_members + '}';
}

QJsonObject OrderedJsonObject::toObject() const {
    // Parses the whole text on each call.
    return QJsonDocument::fromJson(toText()).object();
}

}  // namespace kx

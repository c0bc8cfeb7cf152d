// Visiting a JSON value and everything inside it, as the readers' random-input checks do.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace kxtest {

// Calls `visit` on the value, on each element or member (to a depth of 64), and on the
// absent member of each object.
template <typename Visit>
void walkJson(const QJsonValue& value, Visit&& visit, int depth = 0) {
    visit(value);
    if (depth > 64)
        return;
    if (value.isArray()) {
        for (const QJsonValue element : value.toArray())
            walkJson(element, visit, depth + 1);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        visit(object.value(QStringLiteral("absent")));
        for (auto it = object.begin(); it != object.end(); ++it)
            walkJson(it.value(), visit, depth + 1);
    }
}

}  // namespace kxtest

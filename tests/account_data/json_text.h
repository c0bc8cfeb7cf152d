// JSON written as text in tests, decoded the way answers from the service are.
#pragma once

#include "../format/json_values.h"

#include <QJsonObject>

#include <stdexcept>

namespace kxtest {

// A JSON object from its text.
inline QJsonObject jsonObject(const QByteArray& text) {
    const QJsonValue value = js(text);
    if (!value.isObject())
        throw std::invalid_argument("not a JSON object in test: " + text.toStdString());
    return value.toObject();
}

}  // namespace kxtest

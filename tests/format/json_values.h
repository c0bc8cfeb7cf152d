// JSON values as the decoder makes them from text, for reader tests.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <stdexcept>

namespace kxtest {

// One JSON value from its text: "3", "\"x\"", "[1]", "null". "missing" is the undefined
// value an absent key reads as.
inline QJsonValue js(const QByteArray& text) {
    if (text == "missing")
        return QJsonValue(QJsonValue::Undefined);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + text + "]", &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        throw std::invalid_argument("bad JSON in test: " + text.toStdString());
    return document.array().at(0);
}

}  // namespace kxtest

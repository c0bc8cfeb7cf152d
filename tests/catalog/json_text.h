// JSON from text, for the catalogue tests.
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace kxtest {

// The object written in `text`; a test with bad JSON fails loudly.
inline QJsonObject object(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw std::invalid_argument("bad JSON object in test: " + text.toStdString());
    return document.object();
}

}  // namespace kxtest

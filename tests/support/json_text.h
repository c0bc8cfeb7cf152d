// JSON written inline in a test, read as an object.
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kxtest {

// The object a JSON text holds; empty when it holds none.
inline QJsonObject jsonObject(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

}  // namespace kxtest

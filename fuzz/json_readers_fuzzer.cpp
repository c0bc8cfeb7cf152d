// The lenient readers of the service's JSON records and the configuration's JSON reader.
// Beyond no crash: each reader keeps its promise on every value of the document (a text
// list holds no empty text, an integer reader agrees with its fallback form, a real is
// finite, a date that reads is valid); what the configuration reader accepts passes the
// same readers, and a value it calls an integer is a number.
#include "fuzz_support.h"

#include "core/config/config_json.h"
#include "data/models/account_json.h"
#include "data/models/catalog_json.h"
#include "data/models/json_numbers.h"
#include "json_walk.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

namespace cat = kx::catalog_json;
namespace acc = kx::account_json;

void readAll(const QJsonValue& value) {
    const QString fallback = QStringLiteral("fb");
    (void)cat::jMap(value);
    (void)cat::jMapList(value);
    (void)cat::jStr(value, fallback);
    for (const QString& text : cat::jStrList(value))
        KX_FUZZ_REQUIRE(!text.isEmpty(), "a text list holds no empty text");
    const std::optional<qint64> integer = cat::jIntOrNull(value);
    KX_FUZZ_REQUIRE(cat::jInt(value, 5) == integer.value_or(5), "the integer reader agrees with its fallback form");
    KX_FUZZ_REQUIRE(std::isfinite(cat::jDouble(value)), "a real is finite");
    (void)cat::jBool(value);

    if (const std::optional<QString> text = acc::jStrOrNull(value))
        KX_FUZZ_REQUIRE(!text->isEmpty(), "a text that reads is not empty");
    (void)acc::jStr(value, fallback);
    (void)acc::jMap(value);
    KX_FUZZ_REQUIRE(acc::jMapOrNull(value).has_value() == value.isObject(), "an object reads as an object");
    (void)acc::jList(value);
    (void)acc::jInt(value, 5);
    (void)acc::jDouble(value);
    if (const std::optional<QDateTime> date = kx::jDate(value))
        KX_FUZZ_REQUIRE(date->isValid(), "a date that reads is valid");
    if (value.isString()) {
        (void)kx::json::parseIntegerText(value.toString());
        (void)kx::json::parseRealText(value.toString());
    }
}

void readTree(const QJsonValue& value) {
    kxtest::walkJson(value, [](const QJsonValue& item) { readAll(item); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text = kxfuzz::bytesOf(data, size);
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (document.isObject())
        readTree(document.object());
    else if (document.isArray())
        readTree(document.array());

    // Stricter than Qt about numbers (".1" is no JSON), so either may refuse what the other reads.
    const std::optional<QJsonValue> value = kx::parseConfigJson(text);
    if (value) {
        readTree(*value);
        if (kx::isJsonInteger(*value))
            KX_FUZZ_REQUIRE(value->isDouble(), "an integer is a number");
    }
    return 0;
}

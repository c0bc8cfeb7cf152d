/*
 * Checks that parseConfigJson accepts exactly one JSON value of any kind and keeps a trace of how
 * numbers were written. isJsonInteger reads that trace, which the configuration reader needs to
 * refuse 1.0 where it wants 1.
 */
#include "core/config/config_json.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

namespace {

TEST(ConfigJson, TellsIntegersFromNumbersWrittenWithAFractionOrExponent) {
    const std::optional<QJsonValue> value = kx::parseConfigJson(
        R"({"s":"x\"1.0\\","t":"\\\\","n":1.0,"m":[2e0,3,-0.0,2.5,-7,1E2,9007199254740993,12345678901234567890]})");
    ASSERT_TRUE(value.has_value());
    const QJsonObject object = value->toObject();
    // Numbers inside texts, escaped quotes and backslashes included, stay as written.
    EXPECT_EQ(object.value(QStringLiteral("s")).toString(), QStringLiteral("x\"1.0\\"));
    EXPECT_EQ(object.value(QStringLiteral("t")).toString(), QStringLiteral("\\\\"));
    EXPECT_TRUE(object.value(QStringLiteral("n")).isDouble());
    EXPECT_FALSE(kx::isJsonInteger(object.value(QStringLiteral("n"))));

    const QJsonArray numbers = object.value(QStringLiteral("m")).toArray();
    // One answer per element of "m". 2e0 and 1E2 are whole in value but have an exponent, and the
    // last number is too large for a signed 64-bit integer.
    const bool integer[] = {false, true, false, false, true, false, true, false};
    ASSERT_EQ(numbers.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(numbers.at(i).isDouble()) << i;
        EXPECT_EQ(kx::isJsonInteger(numbers.at(i)), integer[i]) << i;
    }
    EXPECT_EQ(numbers.at(1).toInteger(), 3);
    EXPECT_EQ(numbers.at(3).toDouble(), 2.5);
    // This is 2^53 + 1, which a double would round to 9007199254740992, so the value must have
    // been kept as an integer.
    EXPECT_EQ(numbers.at(6).toInteger(), 9007199254740993LL);
}

TEST(ConfigJson, ParsesExactlyOneValueOfAnyKind) {
    EXPECT_EQ(kx::parseConfigJson(" 42 "), QJsonValue(42));
    EXPECT_EQ(kx::parseConfigJson("\"Ed25519\""), QJsonValue(QStringLiteral("Ed25519")));
    EXPECT_EQ(kx::parseConfigJson("null"), QJsonValue(QJsonValue::Null));
    EXPECT_TRUE(kx::parseConfigJson("[]")->isArray());
    // Blank text, a second value, or anything left over after the first gives no value.
    for (const char* notJson : {"", "  ", "1,2", "{} {}", "{", "]", "[1]]", "{\"a\":1,}", "'a'", "\"unterminated", "NaN"})
        EXPECT_FALSE(kx::parseConfigJson(notJson).has_value()) << notJson;
}

}  // namespace

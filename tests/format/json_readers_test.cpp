// The two lenient reader families, the text form of numbers and the date rule.
#include "data/models/account_json.h"
#include "data/models/catalog_json.h"
#include "data/models/json_numbers.h"
#include "json_values.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

using kxtest::js;
namespace cat = kx::catalog_json;
namespace acc = kx::account_json;

constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();
constexpr qint64 kInt64Min = std::numeric_limits<qint64>::min();
// JSON has no literal for infinity or NaN, so tests that need them as numbers build the QJsonValue
// directly instead of calling js().
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(RealText, ShortestFormWithPointOrExponent) {
    // The rows fix where the form switches: 1e20 is still written out in digits and 1e21 takes an
    // exponent, while 0.000001 is plain and 1.5e-7 is not. Whole values get ".0", a positive
    // exponent keeps its plus sign, and negative zero keeps its minus.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {2.0, "2.0"},
        {2.5, "2.5"},
        {-0.5, "-0.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {123e18, "123000000000000000000.0"},
        {1e20, "100000000000000000000.0"},
        {1e21, "1e+21"},
        {1.2345e21, "1.2345e+21"},
        {-1e21, "-1e+21"},
        {1e-6, "0.000001"},
        {1.5e-6, "0.0000015"},
        {1.5e-7, "1.5e-7"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::json::realText(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(NumberTextParsing, IntegersAndReals) {
    using kx::json::parseIntegerText;
    using kx::json::parseRealText;
    // Blanks around the number and one leading sign are accepted.
    EXPECT_EQ(parseIntegerText(" 12\t"), 12);
    EXPECT_EQ(parseIntegerText("+5"), 5);
    // The lowest value needs care, since its digits without the sign are one more than the largest
    // qint64; the next line refuses those same digits as a positive number.
    EXPECT_EQ(parseIntegerText("-9223372036854775808"), kInt64Min);
    EXPECT_EQ(parseIntegerText("9223372036854775808"), std::nullopt);  // beyond 64 bits
    // The whole text must be an integer: nothing is read from the front of "1.0", "1e3" or "1 2".
    // Digits of another script are refused too, hence fromUtf8 for the last entry.
    for (const char* refused : {"", " ", "-", "+-5", "1.0", "1e3", "0x10", "1 2", "١٢"})
        EXPECT_EQ(parseIntegerText(QString::fromUtf8(refused)), std::nullopt) << refused;

    EXPECT_EQ(parseRealText(" 3.9 "), 3.9);
    // Digits may be absent on one side of the point but not on both, so "." is refused below.
    EXPECT_EQ(parseRealText(".5"), 0.5);
    EXPECT_EQ(parseRealText("5."), 5.0);
    EXPECT_EQ(parseRealText("1E3"), 1000.0);
    EXPECT_EQ(parseRealText("-Infinity"), -kInf);
    // Out of range is not a refusal here: too large gives infinity and too small gives zero.
    // Readers that promise finite numbers have to filter the result themselves.
    EXPECT_EQ(parseRealText("1e400"), kInf);
    EXPECT_EQ(parseRealText("1e-400"), 0.0);
    // NaN never equals itself, so it needs isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(*parseRealText("NaN")));
    // Only the exact spellings "NaN" and "Infinity" count as words; "nan", "inf" and "infinity"
    // are refused, as are hex digits, a decimal comma and an exponent without digits.
    for (const char* refused : {"", ".", "e3", "1e", "1e+", "inf", "nan", "infinity", "0x1p3", "1,5", "1.2.3", "--1"})
        EXPECT_EQ(parseRealText(QString::fromUtf8(refused)), std::nullopt) << refused;
}

TEST(CatalogReaders, StrTakesNumbersAndBooleansAsText) {
    // Integers come out digit for digit, and reals follow the realText form. 1e20 is whole but
    // does not fit 64 bits, so it stays a real and ends in ".0".
    const struct {
        const char* json;
        const char* text;
    } cases[] = {
        {R"("abc")", "abc"},
        {R"("")", ""},
        {"3", "3"},
        {"-42", "-42"},
        {"2.5", "2.5"},
        {"9007199254740993", "9007199254740993"},  // a 64-bit id survives
        {"-9223372036854775808", "-9223372036854775808"},
        {"1e20", "100000000000000000000.0"},
        {"1e21", "1e+21"},
        {"true", "true"},
        {"false", "false"},
        // Qt's decoder keeps a whole real as an integer, so JSON 3.0 reads as 3.
        {"3.0", "3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cat::jStr(js(c.json)), QString::fromUtf8(c.text)) << c.json;

    // Values with no text form give the fallback, which is empty by default. QString() equals any
    // empty string, so the first check is about emptiness and not about null.
    for (const char* other : {"null", "missing", "[1]", R"({"a":1})"}) {
        EXPECT_EQ(cat::jStr(js(other)), QString()) << other;
        EXPECT_EQ(cat::jStr(js(other), "fb"), QStringLiteral("fb")) << other;
    }
    EXPECT_EQ(cat::jStr(QJsonValue(kNaN)), QStringLiteral("NaN"));
}

TEST(CatalogReaders, IntOrNullCutsTowardZeroAndAcceptsNumberTexts) {
    // Cutting toward zero takes -3.9 to -3, where rounding down would give -4. Finite values
    // beyond 64 bits stop at the nearest limit: the twenty nines give the largest qint64 instead
    // of wrapping or being refused. ".5" gives 0, a real result and not a missing one, whereas
    // "NaN" and "Infinity" give nothing.
    const struct {
        const char* json;
        std::optional<qint64> value;
    } cases[] = {
        {"12", 12},
        {"-3.9", -3},
        {"3.9", 3},
        {"9007199254740993", 9007199254740993LL},
        {R"("9007199254740993")", 9007199254740993LL},  // integer texts never pass through a real
        {R"("12")", 12},
        {R"(" 7 ")", 7},
        {R"("3.9")", 3},
        {R"("12.7")", 12},
        {R"("-12.7")", -12},
        {R"("1e3")", 1000},
        {R"("+5")", 5},
        {R"(".5")", 0},
        {"1e300", kInt64Max},
        {"-1e300", kInt64Min},
        {R"("99999999999999999999")", kInt64Max},
        {R"("abc")", std::nullopt},
        {R"("NaN")", std::nullopt},
        {R"("Infinity")", std::nullopt},
        {R"("")", std::nullopt},
        {R"("0x10")", std::nullopt},
        {R"("1,5")", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"missing", std::nullopt},
        {"[1]", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cat::jIntOrNull(js(c.json)), c.value) << c.json;
        // No row expects -77, so a fallback cannot be mistaken for a value that was read.
        EXPECT_EQ(cat::jInt(js(c.json), -77), c.value.value_or(-77)) << c.json;
    }
    EXPECT_EQ(cat::jInt(js("null")), 0);
    // Infinity is refused, unlike the finite 1e300 above, which is cut to the limit.
    EXPECT_EQ(cat::jIntOrNull(QJsonValue(kInf)), std::nullopt);
    EXPECT_EQ(cat::jIntOrNull(QJsonValue(kNaN)), std::nullopt);
}

TEST(CatalogReaders, DoubleIsAlwaysFinite) {
    // Zero stands for both unreadable and non-finite input. "1e400" parses to infinity and so ends
    // as 0, and true gives 0, not 1. The expected reals are exact in binary, so plain equality is
    // enough.
    const struct {
        const char* json;
        double value;
    } cases[] = {
        {"2.5", 2.5},     {"3", 3.0},           {R"(" 2.5 ")", 2.5}, {R"("1e3")", 1000.0},
        {R"("-.5")", -0.5}, {R"("Infinity")", 0}, {R"("NaN")", 0},     {R"("1e400")", 0},
        {R"("x")", 0},    {"null", 0},          {"true", 0},         {"{}", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cat::jDouble(js(c.json)), c.value) << c.json;
    EXPECT_EQ(cat::jDouble(QJsonValue(kInf)), 0.0);
    EXPECT_EQ(cat::jDouble(QJsonValue(kNaN)), 0.0);
}

TEST(CatalogReaders, BoolFromBooleansNumbersAndTwoTexts) {
    // The texts that mean true are "true" in any letter case and "1", with no trimming: " true" is
    // false although the integer reader accepts " 7 ". For numbers anything but zero is true, so
    // 0.5 must not be cut to an integer first.
    const struct {
        const char* json;
        bool value;
    } cases[] = {
        {"true", true},       {"false", false},   {R"("true")", true},  {R"("TRUE")", true},
        {R"("True")", true},  {R"("1")", true},   {R"(" true")", false}, {R"("1 ")", false},
        {R"("false")", false}, {R"("0")", false}, {R"("")", false},     {R"("yes")", false},
        {"2", true},          {"-1", true},       {"0.5", true},        {"0", false},
        {"0.0", false},       {"null", false},    {"missing", false},   {"[]", false},
        {"{}", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cat::jBool(js(c.json)), c.value) << c.json;
}

TEST(CatalogReaders, ListsKeepOnlyTheirKindInOrder) {
    // Five entries of which two are objects: the others are dropped without leaving gaps, so
    // positions in the result do not match positions in the source.
    const QJsonValue mixed = js(R"([{"a":1}, 1, "x", null, {"b":2}])");
    const QList<QJsonObject> maps = cat::jMapList(mixed);
    ASSERT_EQ(maps.size(), 2);
    EXPECT_EQ(maps[0].value("a").toInt(), 1);
    EXPECT_EQ(maps[1].value("b").toInt(), 2);
    EXPECT_EQ(acc::jList(mixed), maps);
    // A lone object is not wrapped into a list of one.
    EXPECT_TRUE(cat::jMapList(js(R"({"a":1})")).isEmpty());
    EXPECT_TRUE(acc::jList(js(R"({"a":1})")).isEmpty());

    // The 3 is dropped, not turned into "3" as jStr would do, and the empty text goes as well.
    EXPECT_EQ(cat::jStrList(js(R"(["a", "", 3, "b", null, ["c"]])")), (QStringList{"a", "b"}));
    EXPECT_TRUE(cat::jStrList(js(R"("a")")).isEmpty());
}

TEST(CatalogReaders, MapsAreTheCallersOwnCopies) {
    const QJsonValue source = js(R"({"a":1})");
    QJsonObject copy = cat::jMap(source);
    // Writing to the copy must detach it from the data it shares with the source, which therefore
    // still has one key.
    copy.insert("b", 2);
    EXPECT_EQ(source.toObject().size(), 1);
    EXPECT_TRUE(cat::jMap(js("[1]")).isEmpty());
    EXPECT_TRUE(acc::jMap(js("null")).isEmpty());
    EXPECT_EQ(acc::jMapOrNull(source), source.toObject());
    // The optional form reports a wrong kind, where jMap above gives an empty object that looks
    // like a real {}.
    EXPECT_EQ(acc::jMapOrNull(js("[]")), std::nullopt);
}

TEST(AccountReaders, TextsAreStricter) {
    EXPECT_EQ(acc::jStrOrNull(js(R"("a")")), QStringLiteral("a"));
    // This reader converts nothing: a number is no text to it, and an empty text counts as none.
    for (const char* none : {R"("")", "5", "true", "null", "missing", "[]"})
        EXPECT_EQ(acc::jStrOrNull(js(none)), std::nullopt) << none;

    // jStr does take numbers, but booleans fall back, whereas the catalogue's jStr turns true into
    // "true".
    EXPECT_EQ(acc::jStr(js("3")), QStringLiteral("3"));
    EXPECT_EQ(acc::jStr(js("2.5")), QStringLiteral("2.5"));
    EXPECT_EQ(acc::jStr(js(R"("x")"), "fb"), QStringLiteral("x"));
    for (const char* other : {"true", "false", "null", "{}"})
        EXPECT_EQ(acc::jStr(js(other), "fb"), QStringLiteral("fb")) << other;
}

TEST(AccountReaders, IntRefusesTextsHoldingReals) {
    // The number 12.7 is cut to 12, yet the text "12.7" is refused, since a text must be an
    // integer as it stands. Range differs in the same way: 1e300 as a number stops at the limit,
    // while a text one past the limit gives the fallback.
    const struct {
        const char* json;
        qint64 value;
    } cases[] = {
        {"12", 12},           {"12.7", 12},        {"-12.7", -12},     {R"(" 12 ")", 12},
        {R"("-4")", -4},      {R"("12.7")", -1},   {R"("1e3")", -1},   {R"("abc")", -1},
        {R"("9223372036854775808")", -1},          {"1e300", kInt64Max}, {"true", -1},
        {"null", -1},         {"[]", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(acc::jInt(js(c.json), -1), c.value) << c.json;
    EXPECT_EQ(acc::jInt(js("null")), 0);
    EXPECT_EQ(acc::jInt(QJsonValue(kInf), 7), 7);
    EXPECT_EQ(acc::jInt(QJsonValue(kNaN), 7), 7);
}

TEST(AccountReaders, DoubleKeepsWhatTheParseGives) {
    EXPECT_EQ(acc::jDouble(js(R"(" 2.5 ")")), 2.5);
    EXPECT_EQ(acc::jDouble(js("3")), 3.0);
    // The catalogue's reader gives 0 for these texts. Here infinity and NaN come through, so a
    // caller that needs a finite number must check for it.
    EXPECT_EQ(acc::jDouble(js(R"("Infinity")")), kInf);
    EXPECT_EQ(acc::jDouble(js(R"("-Infinity")")), -kInf);
    EXPECT_TRUE(std::isnan(acc::jDouble(js(R"("NaN")"))));
    EXPECT_EQ(acc::jDouble(QJsonValue(kInf)), kInf);
    for (const char* zero : {R"("x")", "null", "true", "{}"})
        EXPECT_EQ(acc::jDouble(js(zero)), 0.0) << zero;
}

TEST(JsonDates, IsoTextsOnly) {
    const QDateTime utc(QDate(2025, 6, 1), QTime(8, 30), Qt::UTC);
    // Each row names the same moment, give or take the fraction. Offsets are taken off: 15:30 at
    // +07:00 is 08:30 UTC, and 01:00 at -0730 is also 08:30. Fractions are cut to milliseconds, so
    // .123456 adds 123, and a comma works like a point, so ",5" adds 500.
    const struct {
        const char* text;
        QDateTime time;
    } zoned[] = {
        {"2025-06-01T08:30:00Z", utc},
        {"2025-06-01T08:30:00z", utc},
        {"2025-06-01 08:30:00Z", utc},
        {"20250601T083000Z", utc},
        {"2025-06-01T08:30Z", utc},
        {"2025-06-01T15:30:00+07:00", utc},
        {"2025-06-01T15:30:00+07", utc},
        {"2025-06-01T01:00:00-0730", utc},
        {"2025-06-01T08:30:00.123456Z", utc.addMSecs(123)},
        {"2025-06-01T08:30:00,5Z", utc.addMSecs(500)},
        {"2025-06-01T08:30:00.000Z", utc},
    };
    for (const auto& c : zoned) {
        const auto parsed = kx::jDate(js(QByteArray("\"") + c.text + "\""));
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.time) << c.text;
        // QDateTime equality compares moments only, so the time spec needs a check of its own.
        EXPECT_EQ(parsed->timeSpec(), Qt::UTC) << c.text;
    }

    // Without a zone the text means local time, and the parts left out are zero: "2025-06-01T08"
    // is 08:00.
    const struct {
        const char* text;
        QDateTime time;
    } local[] = {
        {"2025-06-01", QDateTime(QDate(2025, 6, 1), QTime(0, 0), Qt::LocalTime)},
        {"20250601", QDateTime(QDate(2025, 6, 1), QTime(0, 0), Qt::LocalTime)},
        {"2025-06-01T08", QDateTime(QDate(2025, 6, 1), QTime(8, 0), Qt::LocalTime)},
        {"2025-06-01 08:30:15", QDateTime(QDate(2025, 6, 1), QTime(8, 30, 15), Qt::LocalTime)},
    };
    for (const auto& c : local) {
        const auto parsed = kx::parseIsoDateTime(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.time) << c.text;
        EXPECT_EQ(parsed->timeSpec(), Qt::LocalTime) << c.text;
    }

    // Dates are not rolled over, so February 30 is refused instead of becoming a day in March.
    // Nothing is trimmed or ignored either: a leading space or trailing letters spoil the whole
    // text.
    for (const char* refused : {"", "not a date", "2025-13-01", "2025-02-30", "2025-06-01T25:00", "2025-06-01T08:60",
                                "2025-06-01T08:30:00Zjunk", " 2025-06-01", "2025-06-01T08:30:00+24:00", "2025/06/01",
                                "٢٠٢٥-06-01"})
        EXPECT_EQ(kx::parseIsoDateTime(QString::fromUtf8(refused)), std::nullopt) << refused;

    // Numbers are not taken as time stamps, and a date inside a list is not unwrapped.
    for (const char* other : {"1717230600", "1717230600.5", "null", "missing", "true", R"(["2025-06-01"])"})
        EXPECT_EQ(kx::jDate(js(other)), std::nullopt) << other;
    // Both families must follow the same date rule as kx::jDate.
    EXPECT_EQ(cat::jDate(js(R"("2025-06-01T08:30:00Z")")), utc);
    EXPECT_EQ(acc::jDate(js(R"("2025-06-01T08:30:00Z")")), utc);
}

}  // namespace

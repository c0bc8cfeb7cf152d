// Random, truncated and hostile JSON through every reader: nothing throws or crashes, and
// each reader's promise on its result holds.
#include "data/models/account_json.h"
#include "data/models/catalog_json.h"
#include "data/models/json_numbers.h"
#include "json_walk.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstring>
#include <random>

namespace {

namespace cat = kx::catalog_json;
namespace acc = kx::account_json;

// Every reader on one value, with the checks of what each promises.
void readAll(const QJsonValue& value) {
    // A failed ASSERT returns from this function only, so the caller goes on to the next value.
    const QString fallback = QStringLiteral("fb");
    (void)cat::jMap(value);
    for (const QJsonObject& map : cat::jMapList(value))
        (void)map.size();
    (void)cat::jStr(value, fallback);
    for (const QString& text : cat::jStrList(value))
        ASSERT_FALSE(text.isEmpty());
    // Both integer readers must agree: jInt may give the fallback 5 only where jIntOrNull finds no
    // integer or the value really is 5.
    const auto integer = cat::jIntOrNull(value);
    ASSERT_EQ(cat::jInt(value, 5), integer.value_or(5));
    // Holds even for texts such as "Infinity". The account family's jDouble has no such check
    // below, because it may pass infinity and NaN on.
    ASSERT_TRUE(std::isfinite(cat::jDouble(value)));
    (void)cat::jBool(value);

    // An empty text must come back as nullopt, so a caller that gets a value need not test for
    // emptiness.
    const auto text = acc::jStrOrNull(value);
    if (text)
        ASSERT_FALSE(text->isEmpty());
    (void)acc::jStr(value, fallback);
    (void)acc::jMap(value);
    // The optional is filled for objects alone, empty ones included, which is how a caller tells
    // {} from a value of another kind.
    ASSERT_EQ(acc::jMapOrNull(value).has_value(), value.isObject());
    (void)acc::jList(value);
    (void)acc::jInt(value, 5);
    (void)acc::jDouble(value);
    if (const auto date = kx::jDate(value))
        ASSERT_TRUE(date->isValid());
}

// The value and everything inside it, plus a key that is absent.
void readTree(const QJsonValue& value) {
    kxtest::walkJson(value, [](const QJsonValue& item) { readAll(item); });
}

// Whether the text was a document at all.
bool readDocument(const QByteArray& text) {
    // Malformed text gives a null document, neither object nor array, so nothing is read and the
    // answer is false.
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (document.isObject())
        readTree(document.object());
    else if (document.isArray())
        readTree(document.array());
    return !document.isNull();
}

const QByteArray sample = R"({
  "id": 9007199254740993, "alias": "ten-phim", "title": "Kiếm Lai \ud83d\ude00", "year": 2024,
  "status": "2", "score": "8.5", "views": 1.5e6, "hot": 1, "episodeCount": "12 tập",
  "totalEpisodes": "Tập 3/24", "updatedAt": "2025-06-01T08:30:00Z", "lone": "\ud800x",
  "big": 1e308, "tiny": 5e-324, "neg": -0.0, "list": [1, "2", {"a": [null, true]}, [], "", "NaN"],
  "episodes": [{"session": " Phần 1 ", "durationSec": "1440.5"}, 7, null],
  "nested": {"deeper": {"deepest": ["Infinity", "-1e400", " 12 ", "0x10"]}}
})";

TEST(JsonReadersFuzz, EveryTruncationOfARichDocument) {
    ASSERT_TRUE(readDocument(sample));
    // Cuts fall between bytes, not characters, so some split a multi-byte letter or an escape.
    for (qsizetype length = 0; length < sample.size(); ++length)
        readDocument(sample.left(length));
}

TEST(JsonReadersFuzz, RandomDocumentsFromJsonTokens) {
    // The fixed seed repeats the same documents on every run of a build, so a failure can be
    // reproduced.
    std::mt19937 random(20250601);
    const char* tokens[] = {"{", "}", "[", "]", ",", ":", "\"a\"", "\"\"", "\"12\"", "\" 7 \"", "\"3.9\"", "\"1e3\"",
                            "\"NaN\"", "\"Infinity\"", "\"true\"", "\"1\"", "\"2025-06-01\"", "\"\\ud83d\"", "0",
                            "-0", "1", "-1", "3.0", "2.5", "1e308", "-1e308", "9223372036854775807",
                            "-9223372036854775808", "99999999999999999999", "5e-324", "true", "false", "null",
                            " ", "\"k\":", "\"\xc3\xa1\"", "\"\xff\""};
    std::uniform_int_distribution<int> pick(0, int(std::size(tokens)) - 1);
    std::uniform_int_distribution<int> length(1, 40);
    int documents = 0;
    for (int round = 0; round < 4000; ++round) {
        // Even rounds open an array and odd rounds an object; the second parse below adds the
        // matching closer.
        QByteArray text = round % 2 ? "{" : "[";
        const int n = length(random);
        for (int i = 0; i < n; ++i)
            text += tokens[pick(random)];
        // The bool counts as 0 or 1. The unclosed text can parse too, when the random tokens
        // happen to close it, as "[" + "1" + "]" does.
        documents += readDocument(text);
        // Closed, it parses now and then.
        documents += readDocument(text + (round % 2 ? "}" : "]"));
    }
    // Not all noise: some rounds must reach the readers with real documents.
    EXPECT_GT(documents, 20);
}

TEST(JsonReadersFuzz, RandomBytes) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 64);
    for (int round = 0; round < 3000; ++round) {
        // Starting with an opener gets the parser past the first byte; a length of 0 leaves the
        // opener alone.
        QByteArray text(1, round % 2 ? '{' : '[');
        const int n = length(random);
        for (int i = 0; i < n; ++i)
            text += char(byte(random));
        readDocument(text);
    }
}

TEST(JsonReadersFuzz, ValuesTheDecoderNeverMakes) {
    // Any 64-bit pattern as a real (NaN, infinities, subnormals) and texts built from the
    // characters number and date parsing look at, lone surrogates included.
    std::mt19937_64 random(42);
    for (int round = 0; round < 20000; ++round) {
        // One pattern serves twice, copied bit for bit into a double and then taken as a signed
        // integer.
        const quint64 bits = random();
        double real = 0;
        std::memcpy(&real, &bits, sizeof real);
        readAll(QJsonValue(real));
        readAll(QJsonValue(qint64(bits)));
    }
    // Besides the number and date characters come the two surrogate halves, an Arabic-Indic digit
    // three and a no-break space, which a Unicode-aware digit or blank test would accept.
    const QString pool = QStringLiteral("0123456789+-.eE :TZz/,NaInfity\t") + QChar(0xD800) + QChar(0xDC00) +
                         QChar(0x0663) + QChar(0x00A0);
    // With its own generator, the texts stay the same when the loop above changes its number of
    // rounds.
    std::mt19937 textRandom(99);
    std::uniform_int_distribution<int> pick(0, int(pool.size()) - 1);
    std::uniform_int_distribution<int> length(0, 28);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int n = length(textRandom);
        for (int i = 0; i < n; ++i)
            text += pool[pick(textRandom)];
        readAll(QJsonValue(text));
    }
}

}  // namespace

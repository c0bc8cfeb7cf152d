/*
 * Checks the binary message codec and the method codec on top of it from two sides: values that
 * must survive encoding and decoding, and byte strings that must be refused with
 * MessageCodecError. Good values go through roundTrip, while hand-written malformed messages are
 * built with bytes, so their refusal does not depend on what the encoder can produce. The fuzz
 * test joins the two sides by damaging valid messages from both codecs and feeding the result to
 * their decoders. The tests share no state, so their order does not matter.
 */
#include "platform/channel/channel_errors.h"
#include "platform/channel/standard_message_codec.h"
#include "platform/channel/standard_method_codec.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <QRandomGenerator>
#include <QStringList>

#include <cmath>
#include <limits>

using namespace kx;

namespace {

// Both halves run together, so a mistake made the same way in encode and decode cancels out here.
// The literal byte messages further down are what tie the decoder to the wire format.
QVariant roundTrip(const QVariant& value) {
    return StandardMessageCodec::decode(StandardMessageCodec::encode(value));
}

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

TEST(StandardMessageCodec, RoundTripsEveryKindOfValue) {
    // The byte array in the list passes its length of 2 because the constructor would otherwise
    // stop at the leading zero byte and give an empty array.
    const QVariantMap nested{
        {QStringLiteral("path"), QStringLiteral("/home/người dùng/Phim")},
        {QStringLiteral("ok"), true},
        {QStringLiteral("stale"), false},
        {QStringLiteral("free"), qint64(123456789012345)},
        {QStringLiteral("list"), QVariantList{1, QVariant(), 2.5, QByteArray("\0\xff", 2), QVariantList{}}},
        {QStringLiteral("empty"), QVariantMap{}},
    };
    // Chosen for type edges: qint64(0) would fit an int but must come back as qint64. Sizes carry
    // seven bits per byte, so 300 is past the one-byte limit of 127 and 70000 is past the two-byte
    // limit of 16383.
    const QVariant values[] = {
        QVariant(),
        true,
        false,
        0,
        -1,
        std::numeric_limits<int>::min(),
        std::numeric_limits<int>::max(),
        qint64(0),
        std::numeric_limits<qint64>::min(),
        std::numeric_limits<qint64>::max(),
        0.0,
        -1.5e300,
        std::numeric_limits<double>::infinity(),
        QString(),
        QStringLiteral("Thiếu đường dẫn"),
        QString(QChar(0xFEFF)) + QStringLiteral("bom kept"),
        QString(300, QLatin1Char('x')),  // a size that needs two bytes
        QByteArray(),
        QByteArray(70000, '\x01'),  // a size that needs three bytes
        QVariantList{},
        QVariant(nested),
        QVariantList{QVariant(nested), QVariant(nested)},
    };
    for (const QVariant& value : values) {
        const QVariant back = roundTrip(value);
        // The type needs its own check because QVariant compares numbers across types: an int 0
        // equals a qint64 0, so the next line alone would miss a changed width.
        EXPECT_EQ(back.metaType(), value.metaType()) << value.typeName();
        EXPECT_EQ(back, value) << value.typeName();
    }
    // NaN is unequal to itself, so in the table above it would fail even after a correct round
    // trip.
    const QVariant nan = roundTrip(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(nan.toDouble()));
}

TEST(StandardMessageCodec, NormalisesTheTypesItAcceptsWhenEncoding) {
    EXPECT_FALSE(roundTrip(QVariant::fromValue(nullptr)).isValid());
    EXPECT_EQ(roundTrip(QVariant(uint(7))), QVariant(7));
    // 4000000000 is above the int limit of 2147483647, so the expected value is written as a
    // qint64.
    EXPECT_EQ(roundTrip(QVariant(uint(4000000000u))), QVariant(qint64(4000000000u)));
    EXPECT_EQ(roundTrip(QVariant(qulonglong(5))), QVariant(5));
    EXPECT_EQ(roundTrip(QVariant(1.5f)), QVariant(1.5));
    EXPECT_EQ(roundTrip(QStringList{QStringLiteral("a"), QStringLiteral("b")}),
              QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(roundTrip(QVariantHash{{QStringLiteral("k"), 1}}), QVariant(QVariantMap{{QStringLiteral("k"), 1}}));
}

TEST(StandardMessageCodec, KeepsMapsWithOtherKeysApart) {
    ChannelMap map;
    // A QVariantMap has string keys only, so the integer key 1 is what forces the separate
    // ChannelMap type on the way back.
    map.entries = {{1, QStringLiteral("one")}, {QStringLiteral("two"), 2}};
    const QVariant back = roundTrip(QVariant::fromValue(map));
    ASSERT_EQ(back.metaType(), QMetaType::fromType<ChannelMap>());
    EXPECT_EQ(back.value<ChannelMap>(), map);
}

TEST(StandardMessageCodec, RefusesValuesItCannotCarry) {
    EXPECT_THROW(StandardMessageCodec::encode(QVariant(QPoint(1, 2))), MessageCodecError);
    // The largest qulonglong does not fit a signed 64-bit integer, so it is refused instead of
    // wrapping to -1.
    EXPECT_THROW(StandardMessageCodec::encode(QVariant(std::numeric_limits<qulonglong>::max())), MessageCodecError);
    QVariant deep = 1;
    // The bound is inclusive, so the number ends up inside maxDepth + 1 lists.
    for (int i = 0; i <= StandardMessageCodec::maxDepth; ++i)
        deep = QVariantList{deep};
    EXPECT_THROW(StandardMessageCodec::encode(deep), MessageCodecError);
}

TEST(StandardMessageCodec, RefusesMalformedMessages) {
    QByteArray tooDeep;
    // Each pass opens a list holding one item, and the single 00 appended after the loop is the
    // innermost value. The message is therefore complete, and its depth is the reason for refusal.
    for (int i = 0; i <= StandardMessageCodec::maxDepth + 1; ++i)
        tooDeep += bytes({0x08, 0x01});
    tooDeep += bytes({0x00});
    // Each message breaks one rule. The string case announces five bytes and supplies two; C3
    // opens a two-byte UTF-8 sequence that 28 cannot continue; in 00 00 the first byte is already
    // a whole value, so the second is left over.
    const struct {
        const char* what;
        QByteArray message;
    } cases[] = {
        {"empty", QByteArray()},
        {"unknown tag", bytes({0x0a})},
        {"truncated int32", bytes({0x03, 1, 2, 3})},
        {"truncated int64", bytes({0x04, 1, 2, 3, 4, 5, 6, 7})},
        {"truncated double", bytes({0x05, 0})},
        {"string longer than the message", bytes({0x06, 0x05, 'a', 'b'})},
        {"invalid UTF-8", bytes({0x06, 0x02, 0xc3, 0x28})},
        {"size without its last byte", bytes({0x07, 0x80})},
        {"size over five bytes", bytes({0x07, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01})},
        {"size beyond 32 bits", bytes({0x07, 0xff, 0xff, 0xff, 0xff, 0x7f})},
        {"list count beyond the message", bytes({0x08, 0xff, 0xff, 0xff, 0xff, 0x0f, 0x00})},
        {"map count beyond the message", bytes({0x09, 0x02, 0x00, 0x00})},
        {"map entry without value", bytes({0x09, 0x01, 0x06, 0x00})},
        {"bytes after the value", bytes({0x00, 0x00})},
        {"nested too deep", tooDeep},
    };
    for (const auto& c : cases)
        EXPECT_THROW(StandardMessageCodec::decode(c.message), MessageCodecError) << c.what;
}

// Random and damaged messages: the decoder answers a value or a MessageCodecError,
// never anything else, and whatever it answers encodes again.
TEST(StandardMessageCodec, FuzzedInputNeverCrashesTheDecoder) {
    // The fixed seed gives the same 30000 messages on every run, so a failure can be reproduced.
    QRandomGenerator random(20240611);
    // Starting from valid messages lets the damage land deep in a structure instead of being
    // refused at the first byte.
    const QByteArray seeds[] = {
        StandardMessageCodec::encode(QVariantMap{{QStringLiteral("path"), QStringLiteral("/tmp/ả")},
                                                 {QStringLiteral("n"), qint64(1) << 40},
                                                 {QStringLiteral("l"), QVariantList{1.5, true, QByteArray("xy")}}}),
        StandardMethodCodec::encodeMethodCall({QStringLiteral("bookmarkResolve"),
                                               QVariantMap{{QStringLiteral("bookmark"), QStringLiteral("AAAA")}}}),
        StandardMethodCodec::encodeErrorEnvelope(QStringLiteral("BAD_ARGS"), QStringLiteral("Thiếu đường dẫn")),
    };
    int decoded = 0;
    for (int round = 0; round < 30000; ++round) {
        QByteArray message;
        if (round % 3 == 0) {
            message.resize(random.bounded(1, 40));
            // Ten times in twelve the byte is between 0 and 11, the range of the tags and small
            // sizes, so random messages often get past their first byte.
            for (char& c : message)
                c = char(random.bounded(0, 12) < 10 ? random.bounded(0, 12) : random.bounded(0, 256));
        } else {
            message = seeds[random.bounded(int(std::size(seeds)))];
            const int damage = random.bounded(1, 4);
            // One to three edits are made. A truncation can leave nothing, and the loop must then
            // stop because an empty message has no position to pick.
            for (int i = 0; i < damage && !message.isEmpty(); ++i) {
                switch (random.bounded(3)) {
                case 0:
                    message[random.bounded(int(message.size()))] = char(random.bounded(256));
                    break;
                case 1:
                    message.truncate(random.bounded(int(message.size())));
                    break;
                default:
                    message.insert(random.bounded(int(message.size())), char(random.bounded(256)));
                }
            }
        }
        try {
            const QVariant value = StandardMessageCodec::decode(message);
            StandardMessageCodec::encode(value);
            // Counted after the encode, so a round adds to decoded only when its value also went
            // back through the encoder.
            ++decoded;
        } catch (const MessageCodecError&) {
        }
        try {
            StandardMethodCodec::decodeEnvelope(message);
        } catch (const MessageCodecError&) {
        } catch (const PlatformChannelError&) {
        }
        try {
            StandardMethodCodec::decodeMethodCall(message);
        } catch (const MessageCodecError&) {
        }
    }
    // Without this the test would also pass if the decoder refused every message.
    EXPECT_GT(decoded, 0);
}

TEST(StandardMethodCodec, CarriesCallsResultsAndErrors) {
    const MethodCall call = StandardMethodCodec::decodeMethodCall(StandardMethodCodec::encodeMethodCall(
        {QStringLiteral("space"), QVariantMap{{QStringLiteral("path"), QStringLiteral("/x")}}}));
    EXPECT_EQ(call.method, QStringLiteral("space"));
    EXPECT_EQ(call.arguments, QVariant(QVariantMap{{QStringLiteral("path"), QStringLiteral("/x")}}));

    EXPECT_EQ(StandardMethodCodec::decodeEnvelope(StandardMethodCodec::encodeSuccessEnvelope(qint64(42))),
              QVariant(qint64(42)));

    try {
        StandardMethodCodec::decodeEnvelope(StandardMethodCodec::encodeErrorEnvelope(
            QStringLiteral("BAD_ARGS"), QStringLiteral("Thiếu bookmark"), QVariantList{1}));
        FAIL() << "an error envelope must throw";
    } catch (const PlatformChannelError& error) {
        EXPECT_EQ(error.code(), QStringLiteral("BAD_ARGS"));
        EXPECT_EQ(error.message(), QStringLiteral("Thiếu bookmark"));
        EXPECT_EQ(error.details(), QVariant(QVariantList{1}));
    }
    // With message and details left out, the reader must get a null string and an invalid
    // QVariant, not placeholders.
    try {
        StandardMethodCodec::decodeEnvelope(StandardMethodCodec::encodeErrorEnvelope(QStringLiteral("X")));
        FAIL() << "an error envelope must throw";
    } catch (const PlatformChannelError& error) {
        EXPECT_TRUE(error.message().isNull());
        EXPECT_FALSE(error.details().isValid());
    }

    // A call must start with a string; an envelope must be one of the two kinds.
    EXPECT_THROW(StandardMethodCodec::decodeMethodCall(StandardMessageCodec::encode(1)), MessageCodecError);
    EXPECT_THROW(StandardMethodCodec::decodeEnvelope(bytes({0x02, 0x00})), MessageCodecError);
    EXPECT_THROW(StandardMethodCodec::decodeEnvelope(bytes({0x01, 0x03, 0, 0, 0, 0, 0, 0})), MessageCodecError);
}

}  // namespace

/*
 * Converts QVariant values to and from a tagged binary format. Encoding goes through writeAny,
 * which picks a tag by the value's meta type, appends to one output buffer and calls itself for
 * nested items. Decoding goes through MessageReader, whose position moves forward through its
 * message as take() hands out bytes; every read passes the bounds check there. Both directions
 * count nesting depth from 0 and throw MessageCodecError on what they cannot handle. Codecs that
 * put several values in one message call writeValue or readValue repeatedly, in the same order on
 * both sides, and finish reading with expectEnd().
 */
#include "platform/channel/standard_message_codec.h"

#include "platform/channel/channel_errors.h"

#include <QStringDecoder>
#include <QStringList>
#include <QVariantHash>
#include <QVariantMap>

#include <algorithm>
#include <cstring>
#include <limits>

namespace kx {

namespace {

// These numbers are the bytes in the message, so changing one breaks the exchange with a peer that
// uses the old value.
enum Tag : quint8 {
    tagNull = 0x00,
    tagTrue = 0x01,
    tagFalse = 0x02,
    tagInt32 = 0x03,
    tagInt64 = 0x04,
    tagDouble = 0x05,
    tagString = 0x06,
    tagBytes = 0x07,
    tagList = 0x08,
    tagMap = 0x09,
};

// Copies through a byte array, since the bytes of a message have no alignment guarantee, and
// reverses them only on big-endian machines.
template <typename T>
void appendLittleEndian(QByteArray& out, T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN)
        std::reverse(std::begin(bytes), std::end(bytes));
    out.append(bytes, sizeof(T));
}

template <typename T>
T fromLittleEndian(const char* bytes) {
    char copy[sizeof(T)];
    std::memcpy(copy, bytes, sizeof(T));
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN)
        std::reverse(std::begin(copy), std::end(copy));
    T value;
    std::memcpy(&value, copy, sizeof(T));
    return value;
}

// Writes seven bits a byte, lowest first, with the high bit meaning that more follow. For 300 the
// loop writes 0xAC (0x2C plus the high bit), leaves 2, and the last byte is 0x02. Sizes below 128
// take one byte.
void writeSize(QByteArray& out, qsizetype size) {
    if (size < 0 || quint64(size) > std::numeric_limits<quint32>::max())
        throw MessageCodecError(QStringLiteral("size %1 too large").arg(size));
    auto rest = quint32(size);
    while (rest >= 0x80) {
        out.append(char((rest & 0x7F) | 0x80));
        rest >>= 7;
    }
    out.append(char(rest));
}

// Picks the width by value: 7 goes out as int32, 3000000000 as int64. Types with a fixed width,
// int and qint64, do not come through here.
void writeInteger(QByteArray& out, qint64 value) {
    if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()) {
        out.append(char(tagInt32));
        appendLittleEndian(out, qint32(value));
    } else {
        out.append(char(tagInt64));
        appendLittleEndian(out, value);
    }
}

// The size counts bytes, not characters, so text must already be UTF-8: "é" has size 2.
void writeBytes(QByteArray& out, Tag tag, const QByteArray& bytes) {
    out.append(char(tag));
    writeSize(out, bytes.size());
    out.append(bytes);
}

void writeAny(QByteArray& out, const QVariant& value, int depth);

// Keys come out in the container's order: sorted for a QVariantMap, unspecified for a
// QVariantHash, so equal hashes may encode to different bytes.
template <typename Map>
void writeStringKeyedMap(QByteArray& out, const Map& map, int depth) {
    out.append(char(tagMap));
    writeSize(out, map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        writeBytes(out, tagString, it.key().toUtf8());
        writeAny(out, it.value(), depth + 1);
    }
}

void writeAny(QByteArray& out, const QVariant& value, int depth) {
    // The outermost value has depth 0, so a value inside 64 nested lists still passes and one
    // inside 65 throws. The limit also bounds the recursion.
    if (depth > StandardMessageCodec::maxDepth)
        throw MessageCodecError(QStringLiteral("values nested too deep"));
    if (!value.isValid()) {
        out.append(char(tagNull));
        return;
    }
    switch (value.metaType().id()) {
    case QMetaType::Nullptr:
        out.append(char(tagNull));
        return;
    case QMetaType::Bool:
        out.append(char(value.toBool() ? tagTrue : tagFalse));
        return;
    case QMetaType::Int:
        out.append(char(tagInt32));
        appendLittleEndian(out, qint32(value.toInt()));
        return;
    case QMetaType::LongLong:
        out.append(char(tagInt64));
        appendLittleEndian(out, qint64(value.toLongLong()));
        return;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
        writeInteger(out, value.toLongLong());
        return;
    case QMetaType::ULongLong: {
        const qulonglong unsignedValue = value.toULongLong();
        // The format has no unsigned type; 2^63 and above would turn negative in the cast below.
        if (unsignedValue > qulonglong(std::numeric_limits<qint64>::max()))
            throw MessageCodecError(QStringLiteral("integer %1 beyond 64 bits signed").arg(unsignedValue));
        writeInteger(out, qint64(unsignedValue));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // A float is widened, so it comes back from decoding as a double.
        out.append(char(tagDouble));
        appendLittleEndian(out, value.toDouble());
        return;
    case QMetaType::QString:
        writeBytes(out, tagString, value.toString().toUtf8());
        return;
    case QMetaType::QByteArray:
        writeBytes(out, tagBytes, value.toByteArray());
        return;
    case QMetaType::QStringList: {
        const QStringList list = value.toStringList();
        out.append(char(tagList));
        writeSize(out, list.size());
        for (const QString& item : list)
            writeBytes(out, tagString, item.toUtf8());
        return;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        out.append(char(tagList));
        writeSize(out, list.size());
        for (const QVariant& item : list)
            writeAny(out, item, depth + 1);
        return;
    }
    case QMetaType::QVariantMap:
        writeStringKeyedMap(out, value.toMap(), depth);
        return;
    case QMetaType::QVariantHash:
        writeStringKeyedMap(out, value.toHash(), depth);
        return;
    default:
        break;
    }
    // The id of ChannelMap is assigned at run time and cannot be a case label, hence the
    // comparison after the switch. Entries are written in list order, repeated keys included.
    if (value.metaType() == QMetaType::fromType<ChannelMap>()) {
        const auto map = value.value<ChannelMap>();
        out.append(char(tagMap));
        writeSize(out, map.entries.size());
        for (const auto& [key, item] : map.entries) {
            writeAny(out, key, depth + 1);
            writeAny(out, item, depth + 1);
        }
        return;
    }
    throw MessageCodecError(QStringLiteral("cannot carry a value of type %1")
                                .arg(QString::fromLatin1(value.metaType().name())));
}

}  // namespace

std::optional<QVariantMap> stringKeyedEntries(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QVariantMap)
        return value.toMap();
    if (value.metaType() != QMetaType::fromType<ChannelMap>())
        return std::nullopt;
    QVariantMap map;
    // Entries with other keys are skipped. If a string key repeats, the later entry replaces the
    // earlier one.
    for (const auto& [key, item] : value.value<ChannelMap>().entries) {
        if (key.metaType().id() == QMetaType::QString)
            map.insert(key.toString(), item);
    }
    return map;
}

QByteArray StandardMessageCodec::encode(const QVariant& value) {
    QByteArray out;
    writeAny(out, value, 0);
    return out;
}

void StandardMessageCodec::writeValue(QByteArray& out, const QVariant& value) {
    // Depth starts again at 0 for each value written, matching the public readValue().
    writeAny(out, value, 0);
}

QVariant StandardMessageCodec::decode(const QByteArray& message) {
    MessageReader reader(message);
    QVariant value = reader.readValue();
    reader.expectEnd();
    return value;
}

QVariant MessageReader::readValue() {
    return readValue(0);
}

quint8 MessageReader::readByte() {
    return quint8(*take(1));
}

void MessageReader::expectEnd() const {
    if (!atEnd())
        throw MessageCodecError(QStringLiteral("%1 bytes after the value").arg(m_data.size() - m_pos));
}

// Comparing with the bytes left, rather than adding count to m_pos, cannot overflow. On failure
// the position stays put. The returned pointer leads into m_data and is valid only while the
// reader lives.
const char* MessageReader::take(qsizetype count) {
    if (count < 0 || count > m_data.size() - m_pos)
        throw MessageCodecError(QStringLiteral("truncated at byte %1").arg(m_pos));
    const char* start = m_data.constData() + m_pos;
    m_pos += count;
    return start;
}

// Reads back what writeSize wrote: 0xAC 0x02 gives 0x2C + (2 << 7) = 300. Five bytes can carry 35
// bits, so the sum is kept in 64 bits and checked against 32. A fifth byte that still has its high
// bit set ends the loop and throws.
quint32 MessageReader::readSize() {
    quint64 size = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        const quint8 byte = readByte();
        size |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80)) {
            if (size > std::numeric_limits<quint32>::max())
                break;
            return quint32(size);
        }
    }
    throw MessageCodecError(QStringLiteral("bad size before byte %1").arg(m_pos));
}

QVariant MessageReader::readValue(int depth) {
    if (depth > StandardMessageCodec::maxDepth)
        throw MessageCodecError(QStringLiteral("values nested too deep"));
    const quint8 tag = readByte();
    switch (tag) {
    case tagNull:
        return {};
    case tagTrue:
        return true;
    case tagFalse:
        return false;
    case tagInt32:
        return int(fromLittleEndian<qint32>(take(4)));
    case tagInt64:
        return qint64(fromLittleEndian<qint64>(take(8)));
    case tagDouble:
        return fromLittleEndian<double>(take(8));
    case tagString: {
        const quint32 size = readSize();
        const char* bytes = take(size);
        // An initial byte-order mark is text like any other.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
        // QString::fromUtf8 would silently substitute invalid bytes; the decoder's error flag lets
        // them be refused.
        QString text = decoder.decode(QByteArrayView(bytes, size));
        if (decoder.hasError())
            throw MessageCodecError(QStringLiteral("invalid UTF-8 in a string"));
        return text;
    }
    case tagBytes: {
        const quint32 size = readSize();
        return QByteArray(take(size), size);
    }
    case tagList: {
        const quint32 count = readSize();
        // Every value takes at least one byte: a larger count cannot be honest.
        if (count > m_data.size() - m_pos)
            throw MessageCodecError(QStringLiteral("list of %1 values in %2 bytes").arg(count).arg(m_data.size() - m_pos));
        QVariantList list;
        // Reserving is bounded by the check above: a count of 1000 with 10 bytes left throws
        // before memory is requested.
        list.reserve(count);
        for (quint32 i = 0; i < count; ++i)
            list.append(readValue(depth + 1));
        return list;
    }
    case tagMap: {
        const quint32 count = readSize();
        // An entry needs at least two bytes, one for the key and one for the value. The product is
        // taken in 64 bits because a count of 2^31 doubled would wrap to 0 in 32.
        if (quint64(count) * 2 > quint64(m_data.size() - m_pos))
            throw MessageCodecError(QStringLiteral("map of %1 entries in %2 bytes").arg(count).arg(m_data.size() - m_pos));
        ChannelMap entries;
        entries.entries.reserve(count);
        // The kind of map is known only after the last key, so entries are collected first. An
        // empty map leaves this true and becomes a QVariantMap.
        bool allStringKeys = true;
        for (quint32 i = 0; i < count; ++i) {
            QVariant key = readValue(depth + 1);
            allStringKeys = allStringKeys && key.metaType().id() == QMetaType::QString;
            QVariant item = readValue(depth + 1);
            entries.entries.append({std::move(key), std::move(item)});
        }
        if (!allStringKeys)
            return QVariant::fromValue(std::move(entries));
        QVariantMap map;
        // A repeated key keeps its last value, and message order gives way to key order.
        for (auto& [key, item] : entries.entries)
            map.insert(key.toString(), std::move(item));
        return map;
    }
    default:
        // The tag has already been consumed, so m_pos - 1 is its own position.
        throw MessageCodecError(QStringLiteral("unknown tag 0x%1 at byte %2").arg(tag, 2, 16, QLatin1Char('0')).arg(m_pos - 1));
    }
}

}  // namespace kx

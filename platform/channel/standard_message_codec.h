// The standard message codec: the one binary format in which the host and the App
// exchange channel messages. Each side decodes into values of its own; nothing in a
// decoded value points into the other side's memory.
//
// Format (every fixed-size number little-endian):
//
//   value := tag payload
//     tag 0x00  null
//     tag 0x01  true
//     tag 0x02  false
//     tag 0x03  int32   4 bytes, two's complement
//     tag 0x04  int64   8 bytes, two's complement
//     tag 0x05  double  8 bytes, IEEE 754 binary64
//     tag 0x06  string  size, then size bytes of UTF-8
//     tag 0x07  bytes   size, then size raw bytes
//     tag 0x08  list    count, then count values
//     tag 0x09  map     count, then count pairs of a key value and a value
//   size, count := unsigned LEB128: 7 bits a byte, lowest group first, the high bit set
//                  on every byte but the last; at most 5 bytes, below 2^32
//
// A message is exactly one value: bytes after it make it malformed. Values nest at most
// maxDepth deep.
//
// In memory (QVariant): null is an invalid QVariant (std::nullptr_t is also accepted
// when encoding); booleans are bool; int32 is int; int64 is qint64; double is double;
// strings are QString; bytes are QByteArray; lists are QVariantList (QStringList is
// accepted when encoding); a map whose keys are all strings is a QVariantMap
// (QVariantHash is accepted when encoding), any other map a kx::ChannelMap. Encoding
// keeps the integer width of the value's type: int stays int32 and qint64 stays int64;
// unsigned and narrower integers take int32 when they fit, else int64.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <utility>

namespace kx {

// A map with at least one key that is not a string, entries in message order.
struct ChannelMap {
    QList<std::pair<QVariant, QVariant>> entries;
    bool operator==(const ChannelMap& other) const { return entries == other.entries; }
};

// The entries with string keys of a decoded map (of either kind); nothing when the value
// is not a map.
std::optional<QVariantMap> stringKeyedEntries(const QVariant& value);

class StandardMessageCodec {
public:
    static constexpr int maxDepth = 64;

    // Throws MessageCodecError for a value the format cannot carry.
    static QByteArray encode(const QVariant& value);
    // Throws MessageCodecError for a malformed message.
    static QVariant decode(const QByteArray& message);

    // Appends one value (for codecs built on this one).
    static void writeValue(QByteArray& out, const QVariant& value);
};

// Reads values one after another from a message (for codecs built on this one).
class MessageReader {
public:
    explicit MessageReader(const QByteArray& message) : m_data(message) {}

    QVariant readValue();
    quint8 readByte();
    bool atEnd() const { return m_pos == m_data.size(); }
    // Throws unless every byte was read.
    void expectEnd() const;

private:
    QVariant readValue(int depth);
    const char* take(qsizetype count);
    quint32 readSize();

    QByteArray m_data;
    qsizetype m_pos = 0;
};

}  // namespace kx

Q_DECLARE_METATYPE(kx::ChannelMap)

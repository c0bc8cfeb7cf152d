/*
 * Frames method calls and their answers as plain sequences of codec values, without a length or
 * count around them. A call is a name and its arguments; an answer starts with one raw byte that
 * tells success from error. The decoders read in the order the encoders wrote and insist on
 * reaching the end of the message. An error envelope leaves decodeEnvelope as an exception, not as
 * a return value.
 */
#include "platform/channel/standard_method_codec.h"

#include "platform/channel/channel_errors.h"
#include "platform/channel/standard_message_codec.h"

namespace kx {

namespace {
constexpr char successTag = 0x00;
constexpr char errorTag = 0x01;
}  // namespace

// The method "get" without arguments becomes 06 03 67 65 74 00: a string of three bytes, then
// null.
QByteArray StandardMethodCodec::encodeMethodCall(const MethodCall& call) {
    QByteArray out;
    StandardMessageCodec::writeValue(out, call.method);
    StandardMessageCodec::writeValue(out, call.arguments);
    return out;
}

MethodCall StandardMethodCodec::decodeMethodCall(const QByteArray& message) {
    MessageReader reader(message);
    const QVariant method = reader.readValue();
    if (method.metaType().id() != QMetaType::QString)
        throw MessageCodecError(QStringLiteral("a method call without a method name"));
    // The arguments must be present even when null; a message that ends after the name throws.
    MethodCall call{method.toString(), reader.readValue()};
    reader.expectEnd();
    return call;
}

QByteArray StandardMethodCodec::encodeSuccessEnvelope(const QVariant& result) {
    QByteArray out(1, successTag);
    StandardMessageCodec::writeValue(out, result);
    return out;
}

QByteArray StandardMethodCodec::encodeErrorEnvelope(const QString& code, const QString& message,
                                                    const QVariant& details) {
    QByteArray out(1, errorTag);
    StandardMessageCodec::writeValue(out, code);
    // Without this case a null message would be encoded as an empty string.
    StandardMessageCodec::writeValue(out, message.isNull() ? QVariant() : QVariant(message));
    StandardMessageCodec::writeValue(out, details);
    return out;
}

QVariant StandardMethodCodec::decodeEnvelope(const QByteArray& envelope) {
    MessageReader reader(envelope);
    const quint8 tag = reader.readByte();
    if (tag == successTag) {
        QVariant result = reader.readValue();
        reader.expectEnd();
        return result;
    }
    if (tag != errorTag)
        throw MessageCodecError(QStringLiteral("unknown envelope 0x%1").arg(tag, 2, 16, QLatin1Char('0')));
    const QVariant code = reader.readValue();
    const QVariant message = reader.readValue();
    QVariant details = reader.readValue();
    // The whole envelope is read and checked first, so a malformed one throws MessageCodecError
    // and never a PlatformChannelError.
    reader.expectEnd();
    const bool messageOk = !message.isValid() || message.metaType().id() == QMetaType::QString;
    if (code.metaType().id() != QMetaType::QString || !messageOk)
        throw MessageCodecError(QStringLiteral("an error envelope without a code or with a bad message"));
    throw PlatformChannelError(code.toString(), message.toString(), std::move(details));
}

}  // namespace kx

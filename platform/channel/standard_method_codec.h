// Method calls and their answers in the standard message codec.
//
//   call             := string method name, then the arguments value
//   success envelope := 0x00, then the result value
//   error envelope   := 0x01, then the string code, the message (a string or null) and
//                       the details value
//
// Not-implemented has no envelope: the handler gives no answer at all (see
// BinaryMessenger).
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace kx {

struct MethodCall {
    QString method;
    QVariant arguments;
};

class StandardMethodCodec {
public:
    static QByteArray encodeMethodCall(const MethodCall& call);
    // Throws MessageCodecError when the message is not a call.
    static MethodCall decodeMethodCall(const QByteArray& message);

    static QByteArray encodeSuccessEnvelope(const QVariant& result);
    // A null `message` is sent as null.
    static QByteArray encodeErrorEnvelope(const QString& code, const QString& message = {},
                                          const QVariant& details = {});
    // The result of a success envelope. Throws PlatformChannelError for an error
    // envelope and MessageCodecError for anything else.
    static QVariant decodeEnvelope(const QByteArray& envelope);
};

}  // namespace kx

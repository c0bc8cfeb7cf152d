// The channel message codec, on messages from the other side of the channel.
// Beyond no crash: a message that decodes re-encodes to a message that decodes to the
// same value, and that encoding is stable (encoding it again gives the same bytes); a
// malformed message is refused only with MessageCodecError. The method codec's calls and
// envelopes keep the same promises.
#include "fuzz_support.h"

#include "platform/channel/channel_errors.h"
#include "platform/channel/standard_message_codec.h"
#include "platform/channel/standard_method_codec.h"

namespace {

void checkValueRoundTrip(const QVariant& value) {
    const QByteArray encoded = kx::StandardMessageCodec::encode(value);
    const QVariant again = kx::StandardMessageCodec::decode(encoded);
    KX_FUZZ_REQUIRE(kx::StandardMessageCodec::encode(again) == encoded, "a decoded value encodes stably");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray message = kxfuzz::bytesOf(data, size);
    try {
        checkValueRoundTrip(kx::StandardMessageCodec::decode(message));
    } catch (const kx::MessageCodecError&) {
    }
    try {
        const kx::MethodCall call = kx::StandardMethodCodec::decodeMethodCall(message);
        const kx::MethodCall again =
            kx::StandardMethodCodec::decodeMethodCall(kx::StandardMethodCodec::encodeMethodCall(call));
        KX_FUZZ_REQUIRE(again.method == call.method, "a decoded call keeps its method name");
        checkValueRoundTrip(call.arguments);
    } catch (const kx::MessageCodecError&) {
    }
    try {
        const QVariant result = kx::StandardMethodCodec::decodeEnvelope(message);
        const QVariant again =
            kx::StandardMethodCodec::decodeEnvelope(kx::StandardMethodCodec::encodeSuccessEnvelope(result));
        KX_FUZZ_REQUIRE(kx::StandardMessageCodec::encode(again) == kx::StandardMessageCodec::encode(result),
                        "a success envelope keeps its result");
    } catch (const kx::MessageCodecError&) {
    } catch (const kx::PlatformChannelError&) {
    }
    return 0;
}

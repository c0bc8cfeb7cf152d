/*
 * Keeps one process-wide messenger pointer, null until set and stored without taking ownership.
 */
#include "platform/channel/binary_messenger.h"

namespace kx {

namespace {
BinaryMessenger* defaultMessenger = nullptr;
}

BinaryMessenger* defaultBinaryMessenger() {
    return defaultMessenger;
}

void setDefaultBinaryMessenger(BinaryMessenger* messenger) {
    defaultMessenger = messenger;
}

}  // namespace kx

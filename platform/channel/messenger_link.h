// The messenger between the two deliverables, inside one process: two ends, one for the
// host and one for the App. A message sent on one end reaches the handler set on the
// other end for that channel.
#pragma once

#include "platform/channel/binary_messenger.h"

#include <memory>

namespace kx {

class MessengerLink {
public:
    MessengerLink();
    ~MessengerLink();
    MessengerLink(const MessengerLink&) = delete;
    MessengerLink& operator=(const MessengerLink&) = delete;

    BinaryMessenger& hostEnd();
    BinaryMessenger& appEnd();

private:
    class End;
    std::shared_ptr<End> m_host;
    std::shared_ptr<End> m_app;
};

}  // namespace kx

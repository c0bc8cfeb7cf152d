// A session found in the secure store at start, while its first check with the service
// runs: its access token, none otherwise. Pages that would ask for the user's own lists
// once the session is confirmed may ask for them meanwhile, under that token, so that the
// check and their answers travel together.
#pragma once

#include "platform/provider/provider.h"

#include <QString>

#include <optional>

namespace kx {

class ResumingSession : public Notifier<std::optional<QString>> {
public:
    std::optional<QString> build(Ref& ref) override;
    void set(std::optional<QString> accessToken) { setState(std::move(accessToken)); }
};

extern const NotifierProvider<ResumingSession> resumingSessionProvider;

}  // namespace kx

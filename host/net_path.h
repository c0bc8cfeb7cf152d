// The network path as the host sees it, and where it comes from.
#pragma once

#include <functional>

namespace korvanta_host {

struct NetPath {
    bool satisfied = false;  // traffic can flow
    bool usesWifi = false;
    bool usesCellular = false;
    bool usesEthernet = false;
    bool expensive = false;
    bool constrained = false;
    bool operator==(const NetPath&) const = default;
};

// Watches the path: the current one on request, and each new one as it is delivered.
class PathSource {
public:
    virtual ~PathSource() = default;
    virtual NetPath currentPath() = 0;
    // Starts delivering; the first delivery follows soon after.
    virtual void start(std::function<void(const NetPath&)> onPath) = 0;
};

}  // namespace korvanta_host

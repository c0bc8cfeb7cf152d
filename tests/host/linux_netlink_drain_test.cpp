// What one wake-up of the netlink socket makes of what it reads: a change worth a fresh
// reading, or nothing.
#include "linux_path_source.h"

#include <gtest/gtest.h>

#include <linux/netlink.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

// One scripted answer of the socket: a message from a port, or an error.
struct Read {
    int error = 0;  // 0: a message
    unsigned port = 0;  // the sender of a message; 0 is the kernel
};

constexpr Read kernel{0, 0};
constexpr Read program{0, 4242};
constexpr Read overflow{ENOBUFS};
constexpr Read interrupted{EINTR};
constexpr Read empty{EAGAIN};

TEST(NetlinkDrain, AnOverflowCountsAsAChangeAndReadingGoesOn) {
    struct Case {
        const char* name;
        std::vector<Read> reads;  // the last one ends the drain
        bool changed;
    };
    const Case cases[] = {
        {"only an overflow", {overflow, empty}, true},
        {"overflow, then messages of a program", {overflow, program, program, empty}, true},
        {"kernel messages around an overflow", {kernel, overflow, kernel, empty}, true},
        {"interrupted, then a kernel message", {interrupted, kernel, empty}, true},
        {"messages of a program only", {program, program, empty}, false},
        {"nothing", {empty}, false},
        {"a failing socket", {Read{EBADF}}, false},
    };
    for (const Case& c : cases) {
        size_t next = 0;
        const bool changed = korvanta_host::drainNetlink(
            [&](char*, size_t size, sockaddr_nl* sender, socklen_t* senderSize) -> ssize_t {
                if (next >= c.reads.size()) {
                    ADD_FAILURE() << c.name << ": read past the end";
                    errno = EAGAIN;
                    return -1;
                }
                const Read read = c.reads[next++];
                if (read.error) {
                    errno = read.error;
                    return -1;
                }
                sender->nl_family = AF_NETLINK;
                sender->nl_pid = read.port;
                *senderSize = sizeof(sockaddr_nl);
                return ssize_t(std::min<size_t>(size, 20));
            });
        EXPECT_EQ(changed, c.changed) << c.name;
        EXPECT_EQ(next, c.reads.size()) << c.name << ": stopped reading early";
    }
}

}  // namespace

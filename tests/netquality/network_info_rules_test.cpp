#include "core/netquality/format_bytes_vi.h"
#include "core/netquality/metered_pause.h"
#include "core/netquality/network_info_rules.h"
#include "network_info_printer.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kx;

namespace {

using CT = ConnectionType;

TEST(NetworkInfoText, KindsAndValuesReadAsTheirTextForms) {
    const struct {
        NetKind kind;
        const char* name;
    } kinds[] = {{NetKind::wifi, "wifi"},
                 {NetKind::ethernet, "ethernet"},
                 {NetKind::cellular, "cellular"},
                 {NetKind::other, "other"},
                 {NetKind::none, "none"}};
    for (const auto& k : kinds) {
        EXPECT_EQ(netKindName(k.kind), QString::fromLatin1(k.name));
        EXPECT_EQ(netKindKey(k.kind), QString::fromLatin1(k.name));
        EXPECT_EQ(toString(k.kind), QStringLiteral("NetKind.") + QString::fromLatin1(k.name));
    }
    EXPECT_EQ(static_cast<int>(NetKind::none), 4);  // the order is used by index

    EXPECT_EQ((NetworkInfo{NetKind::cellular, true}).toString(), QStringLiteral("NetworkInfo(NetKind.cellular, metered: true)"));
    EXPECT_EQ(NetworkInfo::noConnection().toString(), QStringLiteral("NetworkInfo(NetKind.none, metered: false)"));
    EXPECT_EQ((PlatformNetState{true, NetKind::wifi}).toString(),
              QStringLiteral("PlatformNetState(metered: true, kind: NetKind.wifi)"));
    EXPECT_EQ(PlatformNetState{}.toString(), QStringLiteral("PlatformNetState(metered: null, kind: null)"));
}

TEST(NetKindFromConnectivity, WifiWinsOverEthernetOverMobileAndTheRestIsOther) {
    const struct {
        QList<CT> types;
        NetKind kind;
    } cases[] = {
        {{}, NetKind::none},
        {{CT::none}, NetKind::none},
        {{CT::none, CT::none}, NetKind::none},
        {{CT::mobile, CT::wifi}, NetKind::wifi},
        {{CT::ethernet, CT::wifi, CT::mobile}, NetKind::wifi},
        {{CT::ethernet, CT::mobile}, NetKind::ethernet},
        {{CT::mobile}, NetKind::cellular},
        {{CT::vpn, CT::mobile}, NetKind::cellular},
        {{CT::none, CT::ethernet}, NetKind::ethernet},
        {{CT::vpn}, NetKind::other},
        {{CT::bluetooth}, NetKind::other},
        {{CT::other}, NetKind::other},
        {{CT::none, CT::vpn}, NetKind::other},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(row++);
        EXPECT_EQ(netKindFromConnectivity(c.types), c.kind);
    }
}

TEST(CombineNetworkInfo, TheReadingNamesOnlyAnOtherKindAndItsFlagWins) {
    using R = std::optional<PlatformNetState>;
    const struct {
        const char* name;
        NetKind kind;
        R reading;
        NetworkInfo expected;
    } cases[] = {
        {"none stays none", NetKind::none, PlatformNetState{true, NetKind::wifi}, {NetKind::none, false}},
        {"no reading: mobile is metered", NetKind::cellular, std::nullopt, {NetKind::cellular, true}},
        {"no reading: Wi-Fi is not", NetKind::wifi, std::nullopt, {NetKind::wifi, false}},
        {"no reading: other is not", NetKind::other, std::nullopt, {NetKind::other, false}},
        {"other named cellular", NetKind::other, PlatformNetState{std::nullopt, NetKind::cellular}, {NetKind::cellular, true}},
        {"other named ethernet", NetKind::other, PlatformNetState{std::nullopt, NetKind::ethernet}, {NetKind::ethernet, false}},
        {"Wi-Fi kept, flag from the reading", NetKind::wifi, PlatformNetState{true, NetKind::ethernet}, {NetKind::wifi, true}},
        {"mobile marked unmetered", NetKind::cellular, PlatformNetState{false, std::nullopt}, {NetKind::cellular, false}},
        {"other with a reading of none", NetKind::other, PlatformNetState{std::nullopt, NetKind::none}, {NetKind::other, false}},
        {"other with an empty reading", NetKind::other, PlatformNetState{}, {NetKind::other, false}},
        {"ethernet marked metered", NetKind::ethernet, PlatformNetState{true, std::nullopt}, {NetKind::ethernet, true}},
        {"other named cellular, marked unmetered", NetKind::other, PlatformNetState{false, NetKind::cellular},
         {NetKind::cellular, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(combineNetworkInfo(c.kind, c.reading), c.expected);
    }
}

TEST(FormatBytesVi, ChoosesTheUnitFirstThenRoundsHalvesUp) {
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {512, "512 B"},
        {999, "999 B"},
        {1000, "1 KB"},
        {1499, "1 KB"},
        {1500, "2 KB"},
        {999'499, "999 KB"},
        {999'600, "1000 KB"},
        {1'000'000, "1 MB"},
        {2'500'000, "3 MB"},
        {999'999'999, "1000 MB"},
        {1'000'000'000, "1,0 GB"},
        {1'500'000'000, "1,5 GB"},
        {1'049'999'999, "1,0 GB"},
        {1'050'000'000, "1,1 GB"},
        {9'960'000'000, "10,0 GB"},
        {10'000'000'000, "10 GB"},
        {12'400'000'000, "12 GB"},
        {12'500'000'000, "13 GB"},
        {std::numeric_limits<std::int64_t>::max(), "9223372037 GB"},  // no overflow while rounding
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(formatBytesVi(c.bytes), QString::fromUtf8(c.text));
    }
}

TEST(ShouldPauseForMetered, OnlyAConnectedUnmeteredNetworkTurningMetered) {
    using P = std::optional<NetworkInfo>;
    const struct {
        const char* name;
        P previous;
        NetworkInfo next;
        bool pause;
    } cases[] = {
        {"first reading metered", std::nullopt, {NetKind::wifi, true}, false},
        {"Wi-Fi to metered mobile", NetworkInfo{NetKind::wifi, false}, {NetKind::cellular, true}, true},
        {"same kind turning metered", NetworkInfo{NetKind::wifi, false}, {NetKind::wifi, true}, true},
        {"no network to metered mobile", NetworkInfo{NetKind::none, false}, {NetKind::cellular, true}, false},
        {"metered to metered", NetworkInfo{NetKind::cellular, true}, {NetKind::wifi, true}, false},
        {"unmetered to unmetered", NetworkInfo{NetKind::ethernet, false}, {NetKind::wifi, false}, false},
        {"metered to unmetered", NetworkInfo{NetKind::cellular, true}, {NetKind::wifi, false}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shouldPauseForMetered(c.previous, c.next), c.pause);
    }
}

}  // namespace

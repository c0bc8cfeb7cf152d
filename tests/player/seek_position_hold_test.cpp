#include "core/player/seek_position_hold.h"

#include <gtest/gtest.h>

using kx::SeekPositionHold;
using std::chrono::milliseconds;

TEST(SeekPositionHold, KeepsTheTargetUntilAReportNearItOrUntilTheSeekHadItsTime) {
    struct Report {
        milliseconds at;
        double positionSec;
        bool accepted;
    };
    struct Case {
        const char* name;
        double targetSec;
        std::vector<Report> reports;
    };
    const Case cases[] = {
        {"the end's last reports after a seek to the start", 0,
         {{milliseconds(10), 30.037, false}, {milliseconds(40), 29.9, false}, {milliseconds(90), 0.2, true},
          {milliseconds(100), 30, true}}},
        {"forward: the old place until the new one plays", 40,
         {{milliseconds(5), 12.5, false}, {milliseconds(300), 40.0, true}, {milliseconds(320), 40.04, true}}},
        {"a seek libmpv moved or refused lets go at last", 10,
         {{milliseconds(2999), 3.0, false}, {milliseconds(3000), 3.1, true}, {milliseconds(3010), 3.2, true}}},
        {"just inside the margin either way", 20, {{milliseconds(1), 18.5, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeekPositionHold hold;
        EXPECT_TRUE(hold.accepts(99, milliseconds(0))) << "nothing held";
        hold.hold(c.targetSec, milliseconds(0));
        for (const Report& r : c.reports)
            EXPECT_EQ(hold.accepts(r.positionSec, r.at), r.accepted) << r.positionSec << " at " << r.at.count();
        EXPECT_FALSE(hold.holding());
    }
}

TEST(SeekPositionHold, ANewerSeekAndARelease) {
    SeekPositionHold hold;
    hold.hold(5, milliseconds(0));
    hold.hold(25, milliseconds(2500));
    EXPECT_FALSE(hold.accepts(5.1, milliseconds(3500))) << "the newer seek's time counts";
    EXPECT_TRUE(hold.accepts(25.2, milliseconds(3600)));

    hold.hold(0, milliseconds(4000));
    hold.release();  // a new file or a stop
    EXPECT_TRUE(hold.accepts(17, milliseconds(4001)));
}

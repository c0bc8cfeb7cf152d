// Grouping of episodes by session label and the rows that episode lists render.
#include "data/episode_sessions.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

// The number is the position in the input, counted from 1, so the expected lists show both
// grouping and order.
struct Ep {
    int number;
    QString session;
};

// Hands over the label untrimmed; ignoring the surrounding spaces is left to the grouping under
// test.
QString sessionOf(const Ep& episode) {
    return episode.session;
}

QList<Ep> episodes(const QStringList& labels) {
    QList<Ep> list;
    for (int i = 0; i < labels.size(); ++i)
        list.append(Ep{i + 1, labels[i]});
    return list;
}

// "H:label" for a header, the episode number for an item.
QStringList rows(const QList<kx::SessionListEntry<Ep>>& entries) {
    QStringList out;
    for (const auto& entry : entries) {
        // Comparing the two flags for inequality demands exactly one of header and item in an
        // entry.
        EXPECT_NE(entry.header.has_value(), entry.item.has_value());
        out.append(entry.isHeader() ? QStringLiteral("H:") + *entry.header : QString::number(entry.item->number));
    }
    return out;
}

// Labels are compared trimmed, so " Phần 1" and "Phần 1" share a group holding episodes 2 and 6.
// Empty and blank labels form one group with an empty label, placed by its first episode like the
// others.
TEST(EpisodeSessions, GroupsInOrderOfFirstAppearance) {
    const auto groups = kx::groupBySession(episodes({"Phần 2", " Phần 1", "", "Phần 2 ", "  ", "Phần 1"}), sessionOf);
    // Must stop the test on a mismatch, since the lines below index three groups.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].label, QStringLiteral("Phần 2"));
    EXPECT_EQ(groups[1].label, QStringLiteral("Phần 1"));
    EXPECT_EQ(groups[2].label, QString());
    const auto numbers = [](const auto& group) {
        QList<int> out;
        for (const Ep& e : group.items)
            out.append(e.number);
        return out;
    };
    EXPECT_EQ(numbers(groups[0]), (QList<int>{1, 4}));
    EXPECT_EQ(numbers(groups[1]), (QList<int>{2, 6}));
    EXPECT_EQ(numbers(groups[2]), (QList<int>{3, 5}));
    EXPECT_TRUE(kx::hasSessionLabels(groups));
    EXPECT_FALSE(kx::hasSessionLabels(kx::groupBySession(episodes({"", " "}), sessionOf)));
    EXPECT_TRUE(kx::groupBySession(QList<Ep>(), sessionOf).isEmpty());
}

// The unlabelled group gets the header "Tập khác" only when it follows a labelled one. At the
// front it has no header, and a list without labels has none at all.
TEST(EpisodeSessions, ListEntries) {
    const struct {
        QStringList labels;
        QStringList rows;
    } cases[] = {
        {{}, {}},
        {{"", " ", ""}, {"1", "2", "3"}},
        {{"Phần 1", "Phần 1", "", "Phần 2"}, {"H:Phần 1", "1", "2", "H:Tập khác", "3", "H:Phần 2", "4"}},
        {{"", "Phần 1"}, {"1", "H:Phần 1", "2"}},
        {{"Phần 1", " Phần 1 ", "Phần 1"}, {"H:Phần 1", "1", "2", "3"}},
        // Grouping moves a later episode of an earlier session up to its group.
        {{"Phần 1", "", "Phần 1"}, {"H:Phần 1", "1", "3", "H:Tập khác", "2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows(kx::sessionListEntries(episodes(c.labels), sessionOf)), c.rows) << c.labels.join('|').toStdString();
}

}  // namespace

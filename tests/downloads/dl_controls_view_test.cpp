// The downloads controls drawn in each state, and who takes taps.
#include "core/offline/offline_item.h"
#include "features/downloads/dl_thumbs.h"

#include "input_events.h"
#include "qml_view_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QJsonValue>
#include <QQuickItem>

using namespace kx;

namespace {

// Builds offline records whose metadata holds exactly the pairs a case lists, then checks which
// address is picked as the thumbnail and how a QML page draws the download controls. The view test
// passes three such records to the page as properties at load time, looks items up by name and
// reads their state back as properties. Taps go through the real window, and the page keeps
// counters and answers on its root that are read only after the clicks. The view has to be shown
// and settled before items are inspected or clicked.
OfflineItem recordWith(std::initializer_list<std::pair<const char*, const char*>> meta) {
    OfflineItem item;
    item.episodeId = QStringLiteral("e1");
    item.sourceId = QStringLiteral("s1");
    for (const auto& [key, value] : meta)
        item.meta.insert(QString::fromLatin1(key), QJsonValue(QString::fromUtf8(value)));
    return item;
}

}  // namespace

TEST(DlThumbs, TakesTheThumbThenThePosterAndNothingElse) {
    EXPECT_EQ(thumbUrlOf(recordWith({{"thumb", "https://a/t.jpg"}, {"poster", "https://a/p.jpg"}})),
              QStringLiteral("https://a/t.jpg"));
    // An empty "thumb" counts as missing, so the key merely being present does not stop the fall
    // to the poster.
    EXPECT_EQ(thumbUrlOf(recordWith({{"thumb", ""}, {"poster", "https://a/p.jpg"}})), QStringLiteral("https://a/p.jpg"));
    EXPECT_EQ(thumbUrlOf(recordWith({})), QString());
    DlThumbs thumbs;
    EXPECT_EQ(thumbs.urlOf(QVariant::fromValue(recordWith({{"poster", "https://a/p.jpg"}}))),
              QStringLiteral("https://a/p.jpg"));
    // The variant has to hold an OfflineItem. A plain string gives an empty address even when it
    // is itself a usable address, and so does an invalid variant.
    EXPECT_EQ(thumbs.urlOf(QVariant(QStringLiteral("https://a/p.jpg"))), QString());
    EXPECT_EQ(thumbs.urlOf(QVariant()), QString());
}

TEST(DlControlsView, DrawsEachStateAndTakesTapsOnlyWhereEnabled) {
    kxtest::QmlViewFixture fixture(QSize(390, 844));
    // Fatal on failure, because the lookups below are dereferenced at once and need a loaded page.
    // The data: addresses carry their content in themselves, so no network is involved.
    ASSERT_TRUE(fixture.load(kxtest::besideTest(__FILE__, QStringLiteral("DlControlsHost.qml")),
                             {{QStringLiteral("thumbItem"),
                               QVariant::fromValue(recordWith({{"thumb", "data:,"}, {"poster", "data:,p"}}))},
                              {QStringLiteral("posterItem"), QVariant::fromValue(recordWith({{"poster", "data:,p"}}))},
                              {QStringLiteral("bareItem"), QVariant::fromValue(recordWith({}))}}))
        << fixture.errors().toStdString();
    fixture.view().show();
    fixture.settle();

    // A checked but disabled box is drawn empty with a dark border.
    EXPECT_TRUE(fixture.find(QStringLiteral("check-on"))->property("filled").toBool());
    EXPECT_FALSE(fixture.find(QStringLiteral("check-disabled"))->property("filled").toBool());
    EXPECT_FALSE(fixture.find(QStringLiteral("check-off"))->property("filled").toBool());

    // The thumbnail prefers "thumb", then "poster"; without either only the backdrop shows.
    EXPECT_EQ(fixture.find(QStringLiteral("thumb-thumb"))->property("url").toString(), QStringLiteral("data:,"));
    EXPECT_EQ(fixture.find(QStringLiteral("thumb-poster"))->property("url").toString(), QStringLiteral("data:,p"));
    // The box keeps its 96 x 54 size without an image, so a row does not change its layout when a
    // record has no picture.
    QQuickItem* bare = fixture.find(QStringLiteral("thumb-bare"));
    EXPECT_EQ(bare->property("url").toString(), QString());
    EXPECT_EQ(bare->width(), 96);
    EXPECT_EQ(bare->height(), 54);

    // The switch answers the opposite of its value and keeps none of its own.
    QQuickItem* on = fixture.find(QStringLiteral("switch-on"));
    QQuickItem* off = fixture.find(QStringLiteral("switch-off"));
    kxtest::clickItem(&fixture.view(), on);
    kxtest::clickItem(&fixture.view(), off);
    const QVariantList answers = fixture.root()->property("switchAnswers").toList();
    // The count must be right before the two answers are indexed.
    ASSERT_EQ(answers.size(), 2);
    EXPECT_FALSE(answers[0].toBool());
    EXPECT_TRUE(answers[1].toBool());
    // The tap answered false, yet the value still reads true: changing it is left to whoever
    // receives the answer.
    EXPECT_TRUE(on->property("value").toBool());

    // Only an enabled button with an action takes taps; a busy one stays gold with its spinner.
    QQuickItem* busy = fixture.find(QStringLiteral("big-busy"));
    EXPECT_TRUE(busy->property("gold").toBool());
    EXPECT_FALSE(busy->property("active").toBool());
    EXPECT_FALSE(fixture.find(QStringLiteral("big-none"))->property("gold").toBool());
    EXPECT_FALSE(fixture.find(QStringLiteral("big-disabled"))->property("gold").toBool());
    // Each of the six buttons is tapped once before any counter is read, so a counter of 1 means a
    // single accepted tap and 0 means the tap was ignored.
    for (const char* name : {"big-enabled", "big-busy", "big-none", "big-disabled", "outline-enabled", "outline-none"})
        kxtest::clickItem(&fixture.view(), fixture.find(QString::fromLatin1(name)));
    EXPECT_EQ(fixture.root()->property("bigTaps").toInt(), 1);
    EXPECT_EQ(fixture.root()->property("busyTaps").toInt(), 0);
    EXPECT_EQ(fixture.root()->property("outlineTaps").toInt(), 1);
    EXPECT_FALSE(fixture.find(QStringLiteral("outline-none"))->property("active").toBool());

    fixture.grab(QStringLiteral("dl-controls.png"));
}

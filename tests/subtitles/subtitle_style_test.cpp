// The subtitle style: normalisation, the JSON form, the modes, the store in the key/value
// table and the controller that publishes a change before writing it.
#include "core/player/subtitle_style.h"
#include "core/player/subtitle_style_controller.h"
#include "core/player/subtitle_style_store.h"
#include "data/db/app_database.h"
#include "data/db/db_location.h"
#include "data/db/kv_keys.h"
#include "data/models/ordered_json.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace kx;

namespace {

// NaN compares false with everything, so a clamp written with plain comparisons can let it
// through. The NaN rows below expect the lower bound of each range: 16 for the size, -40 for the
// shift, -1 for the offset.
const double subtitleNan = std::numeric_limits<double>::quiet_NaN();

// Text that does not parse gives a null document, whose object() is empty. A typo in a row's JSON
// therefore reads like {} and yields the default style instead of an error.
QJsonObject subtitleJsonOf(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(SubtitleStyleValue, NormalisesEveryFieldIntoItsRange) {
    struct Row {
        const char* what;
        SubtitleStyleChanges change;
        SubtitleStyle expected;
    };
    const SubtitleStyle d;
    // Builds an expected style from the default with just the named fields changed, so each row
    // also checks that normalising one field leaves the others alone.
    auto with = [&](auto set) {
        SubtitleStyle s = d;
        set(s);
        return s;
    };
    // The numeric rows pin the ranges: size 16 to 100, outline 0 to 40, shift -40 to 40, height up
    // to 100, offset -1 to 1. Offsets are also rounded to hundredths with halves going away from
    // zero: 0.125 is exact in binary, so it is a true tie and becomes 0.13, while -0.125 becomes
    // -0.13. Colours are trimmed, may lack the hash, and end as upper-case six-digit form, so fc0
    // doubles each digit to #FFCC00. In the last row a bad outline colour does not stop the valid
    // colour beside it.
    const Row rows[] = {
        {"font of spaces", {.fontFamily = QStringLiteral("   ")}, d},
        {"font trimmed", {.fontFamily = QStringLiteral("  Arial ")},
         with([](SubtitleStyle& s) { s.fontFamily = QStringLiteral("Arial"); })},
        {"size 200", {.fontSize = 200}, with([](SubtitleStyle& s) { s.fontSize = 100; })},
        {"size 3", {.fontSize = 3}, with([](SubtitleStyle& s) { s.fontSize = 16; })},
        {"size NaN", {.fontSize = subtitleNan}, with([](SubtitleStyle& s) { s.fontSize = 16; })},
        {"outline -3", {.outlineWidth = -3}, with([](SubtitleStyle& s) { s.outlineWidth = 0; })},
        {"outline 41", {.outlineWidth = 41}, with([](SubtitleStyle& s) { s.outlineWidth = 40; })},
        {"shift 55", {.positionX = 55}, with([](SubtitleStyle& s) { s.positionX = 40; })},
        {"shift NaN", {.positionX = subtitleNan}, with([](SubtitleStyle& s) { s.positionX = -40; })},
        {"height 101", {.positionY = 101}, with([](SubtitleStyle& s) { s.positionY = 100; })},
        {"offset 0.123", {.timeOffsetSec = 0.123}, with([](SubtitleStyle& s) { s.timeOffsetSec = 0.12; })},
        {"offset 0.125", {.timeOffsetSec = 0.125}, with([](SubtitleStyle& s) { s.timeOffsetSec = 0.13; })},
        {"offset -0.125", {.timeOffsetSec = -0.125}, with([](SubtitleStyle& s) { s.timeOffsetSec = -0.13; })},
        {"offset 5", {.timeOffsetSec = 5}, with([](SubtitleStyle& s) { s.timeOffsetSec = 1; })},
        {"offset NaN", {.timeOffsetSec = subtitleNan}, with([](SubtitleStyle& s) { s.timeOffsetSec = -1; })},
        {"colour fc0", {.color = QStringLiteral("fc0")}, with([](SubtitleStyle& s) { s.color = QStringLiteral("#FFCC00"); })},
        {"colour lower case", {.color = QStringLiteral(" #ffe45c ")},
         with([](SubtitleStyle& s) { s.color = QStringLiteral("#FFE45C"); })},
        {"colour not hex", {.color = QStringLiteral("#12345g")}, d},
        {"colour two hashes", {.color = QStringLiteral("##FFFFFF")}, d},
        {"outline colour bad", {.color = QStringLiteral("#ABCDEF"), .outlineColor = QStringLiteral("12345")},
         with([](SubtitleStyle& s) { s.color = QStringLiteral("#ABCDEF"); })},
    };
    for (const Row& row : rows)
        EXPECT_EQ(d.copyWith(row.change), row.expected) << row.what;

    // The opacity only comes from storage, and is clamped like the rest.
    SubtitleStyle stored;
    // The field is set directly, which bypasses copyWith, so the raw 3 stays in place until
    // normalized() returns a clamped result.
    stored.backgroundOpacity = 3;
    EXPECT_EQ(stored.normalized().backgroundOpacity, 1);
    stored.backgroundOpacity = subtitleNan;
    EXPECT_EQ(stored.normalized().backgroundOpacity, 0);
}

TEST(SubtitleStyleValue, ReadsJsonStrictlyByKind) {
    struct Row {
        const char* json;
        SubtitleStyle expected;
    };
    const SubtitleStyle d;
    auto with = [&](auto set) {
        SubtitleStyle s = d;
        set(s);
        return s;
    };
    // A value of the wrong kind is not converted: "40" is no number, and 1 is no boolean. Such a
    // field falls back to its default by itself while its neighbours are still read, as with the
    // numeric color next to a usable outlineColor. Values of the right kind are then normalised,
    // so -0.333 becomes -0.33. An outline of 0 is a real value, not a missing one, and 40.5 keeps
    // its fraction.
    const Row rows[] = {
        {R"({})", d},
        {R"({"fontSize":"40"})", d},
        {R"({"fontSize":40})", with([](SubtitleStyle& s) { s.fontSize = 40; })},
        {R"({"fontSize":40.5,"outlineWidth":0})",
         with([](SubtitleStyle& s) { s.fontSize = 40.5; s.outlineWidth = 0; })},
        {R"({"show":"false","infoOnly":1})", d},
        {R"({"show":false,"infoOnly":true})", with([](SubtitleStyle& s) { s.show = false; s.infoOnly = true; })},
        {R"({"fontFamily":12})", d},
        {R"({"fontFamily":" Georgia "})", with([](SubtitleStyle& s) { s.fontFamily = QStringLiteral("Georgia"); })},
        {R"({"color":255,"outlineColor":"fff"})", with([](SubtitleStyle& s) { s.outlineColor = QStringLiteral("#FFFFFF"); })},
        {R"({"backgroundOpacity":0.5,"timeOffsetSec":-0.333})",
         with([](SubtitleStyle& s) { s.backgroundOpacity = 0.5; s.timeOffsetSec = -0.33; })},
        {R"({"positionX":null,"positionY":true})", d},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SubtitleStyle::fromJson(subtitleJsonOf(row.json)), row.expected) << row.json;
}

TEST(SubtitleStyleValue, WritesElevenKeysInOrderAndReadsThemBack) {
    SubtitleStyle style;
    style.fontFamily = QStringLiteral("Arial");
    style.fontSize = 40.5;
    style.backgroundOpacity = 0.5;
    style.timeOffsetSec = -0.25;
    style.infoOnly = true;
    // Compares the whole text, so key order and number format are fixed too. A QJsonObject would
    // sort its keys, so this order has to come from the ordered JSON type.
    EXPECT_EQ(style.toJsonText(),
              QStringLiteral(R"({"show":true,"fontFamily":"Arial","fontSize":40.5,"color":"#FFFFFF",)"
                             R"("outlineColor":"#000000","outlineWidth":3,"backgroundOpacity":0.5,"positionX":0,)"
                             R"("positionY":11,"timeOffsetSec":-0.25,"infoOnly":true})"));
    // Converting to a QJsonObject loses the written order, which does not matter because reading
    // goes by key name.
    EXPECT_EQ(SubtitleStyle::fromJson(style.toJson().toObject()), style);
    EXPECT_NE(qHash(style), qHash(SubtitleStyle()));
    // Equal styles must hash equally, even when one of them has been through JSON.
    EXPECT_EQ(qHash(style), qHash(SubtitleStyle::fromJson(style.toJson().toObject())));
}

TEST(SubtitleStyleValue, ModesSwitchTheTwoFlagsAndLeaveTheLook) {
    const SubtitleStyle d;
    const SubtitleStyle infoOnly = d.withSubtitleMode(SubtitleMode::infoOnly);
    EXPECT_TRUE(infoOnly.show);
    EXPECT_TRUE(infoOnly.infoOnly);
    const SubtitleStyle off = infoOnly.withSubtitleMode(SubtitleMode::off);
    EXPECT_FALSE(off.show);
    EXPECT_TRUE(off.infoOnly);  // off keeps it
    // Starts from the off style, where show is false and infoOnly is true, so full has to change
    // both flags.
    const SubtitleStyle full = off.withSubtitleMode(SubtitleMode::full);
    EXPECT_TRUE(full.show);
    EXPECT_FALSE(full.infoOnly);

    // The look ignores show and infoOnly, so switching modes does not count as a customised style,
    // whereas a new size or colour does.
    EXPECT_TRUE(d.hasDefaultLook());
    EXPECT_TRUE(off.hasDefaultLook());
    EXPECT_TRUE(infoOnly.hasDefaultLook());
    EXPECT_FALSE(d.copyWith({.fontSize = 70}).hasDefaultLook());
    EXPECT_FALSE(off.copyWith({.color = QStringLiteral("#FFE45C")}).hasDefaultLook());
    EXPECT_EQ(subtitleModeName(SubtitleMode::infoOnly), QStringLiteral("infoOnly"));
}

class SubtitleStyleStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sends QStandardPaths to test locations, so a path looked up that way stays out of the
        // user's real data.
        QStandardPaths::setTestModeEnabled(true);
        // A fatal failure in SetUp makes GoogleTest skip the test body, which would otherwise use
        // a null container.
        ASSERT_TRUE(m_tmp.isValid());
        folders.support = m_tmp.filePath(QStringLiteral("support"));
        // The folder override has to be in the container before the database provider is first
        // read on the next line, because it decides where the database lives.
        container = std::make_unique<ProviderContainer>(
            std::vector<Override>{databaseFoldersProvider.overrideWithValue(folders)});
        database = container->read(appDatabaseProvider);
    }
    // Writes raw text past the store, so tests can plant values that the store itself would not
    // produce.
    void put(const QString& value) { kxtest::await(database->setValue(kvkeys::subtitleStyle, value)); }
    std::optional<QString> stored() { return kxtest::await(database->getValue(kvkeys::subtitleStyle)); }
    AsyncValue<SubtitleStyle> value() { return container->read(subtitleStyleProvider); }
    // Runs the event loop until the provider has a value. The expectation is not fatal: on a
    // timeout the test is marked failed, but the default style is still returned.
    SubtitleStyle loadedStyle() {
        EXPECT_TRUE(kxtest::runUntil([&] { return value().hasValue(); }));
        return value().valueOr(SubtitleStyle());
    }
    SubtitleStyleController& controller() { return container->notifier(subtitleStyleProvider); }

    DatabaseFolders folders;
    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<AppDatabase> database;

private:
    QTemporaryDir m_tmp;
};

TEST_F(SubtitleStyleStoreTest, LoadsTheStoredStyleOrTheDefaultWithoutWritingBack) {
    const std::shared_ptr<const SubtitleStyleStore> store = container->read(subtitleStyleStoreProvider);
    EXPECT_EQ(kxtest::await(store->load()), SubtitleStyle());

    struct Row {
        const char* text;
        SubtitleStyle expected;
    };
    SubtitleStyle yellow;
    yellow.color = QStringLiteral("#FFE45C");
    // Text that is not JSON, or whose top level is not an object, gives the whole default. In the
    // last row just the bad size falls back, while the colour is kept and upper-cased.
    const Row rows[] = {
        {"not json", SubtitleStyle()},
        {"[1,2]", SubtitleStyle()},
        {"\"style\"", SubtitleStyle()},
        {"", SubtitleStyle()},
        {R"({"color":"#ffe45c","fontSize":"big"})", yellow},
    };
    for (const Row& row : rows) {
        put(QString::fromUtf8(row.text));
        EXPECT_EQ(kxtest::await(store->load()), row.expected) << row.text;
        // Normalising happens in memory alone: the lower-case #ffe45c must still be in the table
        // after the load.
        EXPECT_EQ(stored(), QString::fromUtf8(row.text)) << "left as stored";
    }

    SubtitleStyle saved;
    saved.fontSize = 500;  // saved normalised
    kxtest::await(store->save(saved));
    EXPECT_EQ(kxtest::await(store->load()).fontSize, 100);
    // Checks the raw text because loading clamps as well, so the loaded 100 would not prove that
    // 500 was clamped before the write.
    EXPECT_TRUE(stored()->contains(QStringLiteral("\"fontSize\":100")));
}

TEST_F(SubtitleStyleStoreTest, ControllerPublishesBeforeTheWriteAndResetRemovesTheKey) {
    put(QStringLiteral("garbage"));
    // Waits for the first load to finish, so it cannot overlap with the change made below.
    EXPECT_EQ(loadedStyle(), SubtitleStyle());
    EXPECT_EQ(stored(), QStringLiteral("garbage"));

    SubtitleStyle bigger;
    bigger.fontSize = 90;
    // The task is kept rather than awaited, so the state can be inspected while the write is
    // pending. copyWith has already clamped 999 to 100 before set receives the style.
    QCoro::Task<> setting = controller().set(bigger.copyWith({.fontSize = 999}));
    // Published before the loop turns once, so before the write can have happened.
    EXPECT_EQ(value().value().fontSize, 100) << "published at once, normalised";
    kxtest::await(std::move(setting));
    EXPECT_EQ(SubtitleStyle::fromJson(QJsonDocument::fromJson(stored()->toUtf8()).object()).fontSize, 100);

    QCoro::Task<> resetting = controller().reset();
    EXPECT_EQ(value().value(), SubtitleStyle());
    kxtest::await(std::move(resetting));
    // Reset deletes the row instead of storing the default's JSON, so a later load takes the
    // missing-key path.
    EXPECT_FALSE(stored().has_value());
    EXPECT_EQ(value().value(), SubtitleStyle());
}

TEST_F(SubtitleStyleStoreTest, AFailedWriteReachesTheCallerAfterThePublish) {
    SubtitleStyle yellow;
    yellow.color = QStringLiteral("#FFE45C");
    put(yellow.toJsonText());
    EXPECT_EQ(loadedStyle(), yellow);
    // Closed after the load, so the controller already holds yellow and the failures below come
    // from the writes.
    database->close();

    SubtitleStyle small;
    small.fontSize = 20;
    EXPECT_ANY_THROW(kxtest::await(controller().set(small)));
    // The published style is not rolled back when the write fails. The caller gets the exception,
    // and the new style stays in effect without being stored. A size of 20 is within range, so it
    // is compared unchanged.
    EXPECT_EQ(value().value(), small);
    EXPECT_ANY_THROW(kxtest::await(controller().reset()));
    EXPECT_EQ(value().value(), SubtitleStyle());
}

TEST_F(SubtitleStyleStoreTest, AnUnreadableTableLoadsTheDefault) {
    // Lets opening finish first, so the load below meets a closed database rather than one still
    // opening.
    kxtest::await(database->opened());
    database->close();
    EXPECT_EQ(loadedStyle(), SubtitleStyle());
    // A failed read ends as a plain default value with no error state, unlike a failed write,
    // which throws to the caller.
    EXPECT_FALSE(value().hasError());
}

}  // namespace

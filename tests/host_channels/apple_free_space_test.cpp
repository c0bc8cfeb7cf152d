#include "core/device/apple_free_space.h"
#include "core/device/host_channel_names.h"
#include "platform/channel/messenger_link.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

// A storage host that answers every call with `reply`, or with an error when `reply`
// is the text "ERROR", and records what it was asked.
class AppleFreeSpaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.setMethodCallHandler([this](const MethodCall& call, MethodResult result) {
            calls << call;
            if (reply == QVariant(QStringLiteral("ERROR")))
                result.error(QStringLiteral("BAD_ARGS"), QStringLiteral("Thiếu đường dẫn"));
            else
                result.success(reply);
        });
    }

    MessengerLink link;
    MethodChannel host{QString::fromLatin1(appleStorageChannel), &link.hostEnd()};
    AppleFreeSpace space{&link.appEnd()};
    QVariant reply;
    QList<MethodCall> calls;
};

TEST_F(AppleFreeSpaceTest, FreeBytesTakesOnlyAWholeNumberOfZeroOrMore) {
    const struct {
        QVariant reply;
        std::optional<qint64> expected;
    } cases[] = {
        {5, 5},
        {0, 0},
        {qint64(1) << 45, qint64(1) << 45},
        {-1, std::nullopt},
        {qint64(-1), std::nullopt},
        {5.0, std::nullopt},
        {QStringLiteral("5"), std::nullopt},
        {true, std::nullopt},
        {QVariant(), std::nullopt},
        {QStringLiteral("ERROR"), std::nullopt},
    };
    for (const auto& test : cases) {
        reply = test.reply;
        EXPECT_EQ(kxtest::await(space.freeBytes(QStringLiteral("/tmp/Phim"))), test.expected) << test.reply.toString().toStdString();
    }
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.first().method, QStringLiteral("freeBytes"));
    EXPECT_EQ(calls.first().arguments, QVariant(QVariantMap{{QStringLiteral("path"), QStringLiteral("/tmp/Phim")}}));
}

TEST_F(AppleFreeSpaceTest, SpaceNeedsWholeNumbersAndAPositiveTotal) {
    auto map = [](QVariant free, QVariant total) {
        QVariantMap m;
        if (free.isValid())
            m.insert(QStringLiteral("free"), free);
        if (total.isValid())
            m.insert(QStringLiteral("total"), total);
        return QVariant(m);
    };
    using Pair = std::pair<qint64, qint64>;
    const struct {
        QVariant reply;
        std::optional<Pair> expected;
    } cases[] = {
        {map(1, 2), Pair(1, 2)},
        {map(qint64(1) << 40, qint64(1) << 41), Pair(qint64(1) << 40, qint64(1) << 41)},
        {map(-5, 10), Pair(0, 10)},
        {map(1, 0), std::nullopt},
        {map(1, -3), std::nullopt},
        {map({}, 10), std::nullopt},
        {map(1, {}), std::nullopt},
        {map(1.0, 10), std::nullopt},
        {map(1, QStringLiteral("10")), std::nullopt},
        {QVariantList{1, 2}, std::nullopt},
        {QVariant(), std::nullopt},
        {QStringLiteral("ERROR"), std::nullopt},
    };
    for (const auto& test : cases) {
        reply = test.reply;
        EXPECT_EQ(kxtest::await(space.space(QStringLiteral("/tmp"))), test.expected);
    }
    EXPECT_EQ(calls.first().method, QStringLiteral("space"));
}

TEST(AppleFreeSpace, WithoutAHostEverythingReadsAsUnknown) {
    AppleFreeSpace space;
    EXPECT_EQ(kxtest::await(space.freeBytes(QStringLiteral("/tmp"))), std::nullopt);
    EXPECT_EQ(kxtest::await(space.space(QStringLiteral("/tmp"))), std::nullopt);
}

}  // namespace

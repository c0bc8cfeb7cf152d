/*
 * Checks how the app identifies the device it runs on: a persistent id kept in a secure store, the
 * fields read from the build and the host, and the text rules that make them fit for display, a
 * request header or the API. The id tests use a scripted store whose reads or writes can be made
 * to fail, while the text tests call the conversion functions directly with tables of input and
 * expected output.
 */
#include "core/device/device_identity.h"
#include "platform/host_info/host_info.h"
#include "scripted_secure_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>

namespace {

using kx::DeviceIdentity;

// Narrower than what is accepted from the store, where "-" and "_" and lengths of 16 and 64 also
// pass. A match therefore helps tell a new id from a kept one.
const QRegularExpression generatedIdPattern(QStringLiteral("^[A-Za-z0-9]{32}$"));

// nullopt leaves the entry out altogether, whereas an empty string is stored as an entry. Both
// states are tested.
std::shared_ptr<kxtest::ScriptedSecureStore> storeWithId(const std::optional<QString>& id) {
    auto store = std::make_shared<kxtest::ScriptedSecureStore>();
    if (id)
        store->entries().insert(QStringLiteral("device_id_v1"), *id);
    return store;
}

TEST(DeviceId, EmptyStoreGetsANewIdThatLaterStartsKeep) {
    auto store = storeWithId(std::nullopt);
    const QString first = kxtest::await(DeviceIdentity::loadOrCreateDeviceId(store));
    EXPECT_TRUE(generatedIdPattern.match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(store->entries().value(QStringLiteral("device_id_v1")), first);

    // The second call on the same store plays the part of the next start.
    const QString second = kxtest::await(DeviceIdentity::loadOrCreateDeviceId(store));
    EXPECT_EQ(second, first);
}

TEST(DeviceId, InvalidStoredIdsAreReplaced) {
    // 65 characters is one more than the longest id kept in the next test. The entry ending in "é"
    // has 16 characters, a length that is accepted, so it is the letter that rules it out.
    const QString invalid[] = {
        QStringLiteral("abc"),
        QString(65, QLatin1Char('a')),
        QStringLiteral("abcdefgh ijklmnop"),
        QStringLiteral("abcdefgh.ijklmnop"),
        QStringLiteral("abcdefghijklmnop\n"),  // a final line feed is not part of an id
        QStringLiteral("abcdefghijklmnoé"),
        QString(),
    };
    for (const QString& stored : invalid) {
        auto store = storeWithId(stored);
        const QString id = kxtest::await(DeviceIdentity::loadOrCreateDeviceId(store));
        // None of the stored values matches this pattern, so a match proves that a new id was
        // made.
        EXPECT_TRUE(generatedIdPattern.match(id).hasMatch()) << stored.toStdString();
        EXPECT_EQ(store->entries().value(QStringLiteral("device_id_v1")), id) << stored.toStdString();
    }
}

TEST(DeviceId, ValidStoredIdsAreKeptUnchangedAndNotRewritten) {
    const QString valid[] = {
        QStringLiteral("Ab3-x_9Kq2-LmN_0pQr7Z"),  // 21 characters mixing "-" and "_"
        QString(16, QLatin1Char('Z')),
        QString(64, QLatin1Char('_')),
    };
    for (const QString& stored : valid) {
        auto store = storeWithId(stored);
        store->failWrites = true;  // a write would throw: a kept id must not be written
        EXPECT_EQ(kxtest::await(DeviceIdentity::loadOrCreateDeviceId(store)), stored);
    }
}

TEST(DeviceId, GeneratedIdsUseTheWholeAlphabetAndDoNotRepeat) {
    QSet<QString> ids;
    QSet<QChar> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = DeviceIdentity::generateDeviceId();
        // Stops at the first bad id, so the set of seen characters can hold nothing outside the 62
        // letters and digits.
        ASSERT_TRUE(generatedIdPattern.match(id).hasMatch()) << id.toStdString();
        ids.insert(id);
        for (const QChar c : id)
            seen.insert(c);
    }
    EXPECT_EQ(ids.size(), 200);
    // 6400 draws over 62 characters: every one shows up unless the draw is skewed.
    EXPECT_EQ(seen.size(), 62);
}

// A failed read must not pass for an empty store, or a new id would take the place of the existing
// one. A failed write must not be hidden either, since the id handed out would be gone at the next
// start.
TEST(DeviceId, StoreFailuresReachTheCaller) {
    auto unreadable = storeWithId(std::nullopt);
    unreadable->failReads = true;
    EXPECT_THROW(kxtest::await(DeviceIdentity::load(unreadable)), kx::KeychainError);

    // Reading works here and finds nothing, so the call gets as far as writing the new id, and
    // that is what throws.
    auto unwritable = storeWithId(std::nullopt);
    unwritable->failWrites = true;
    EXPECT_THROW(kxtest::await(DeviceIdentity::loadOrCreateDeviceId(unwritable)), kx::KeychainError);
}

// The platform is a fixed text, while the OS name and version come from the machine running the
// test. That is why they are compared with the host's information and not with constants.
TEST(DeviceIdentityLoad, FillsTheFieldsFromTheBuildAndThisMachine) {
    auto store = storeWithId(QStringLiteral("stored-device-id-0001"));
    const DeviceIdentity identity = kxtest::await(DeviceIdentity::load(store));

    EXPECT_EQ(identity.deviceId(), QStringLiteral("stored-device-id-0001"));
    EXPECT_EQ(identity.kind(), kx::DeviceKind::desktop);
    EXPECT_EQ(identity.platform(), QStringLiteral("macos"));
    EXPECT_EQ(identity.appVersion(), QStringLiteral(KORVANTA_APP_VERSION));
    EXPECT_EQ(identity.buildNumber(), QStringLiteral(KORVANTA_BUILD_NUMBER).toInt());
    EXPECT_EQ(identity.name(), DeviceIdentity::cleanName(QSysInfo::machineHostName()));

    const kx::HostInfo host = kx::currentHostInfo();
    EXPECT_FALSE(host.osName.isEmpty());
    EXPECT_EQ(identity.osVersion(),
              QStringLiteral("%1 %2.%3.%4").arg(host.osName).arg(host.osMajor).arg(host.osMinor).arg(host.osPatch));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\S.* \\d+\\.\\d+\\.\\d+$")).match(identity.osVersion()).hasMatch())
        << identity.osVersion().toStdString();
}

// Missing parts count as 0, a fourth part is ignored, and reading ends at the first text that does
// not fit: "6.1.0-18-amd64" gives 6, 1, 0. Text with no leading number is reported as a failure.
TEST(HostInfo, VersionNumbersAreReadFromTheStartOfTheText) {
    struct Case {
        QString text;
        bool ok;
        int major, minor, patch;
    };
    const Case cases[] = {
        {QStringLiteral("12"), true, 12, 0, 0},
        {QStringLiteral("12.11"), true, 12, 11, 0},
        {QStringLiteral("6.1.0-18-amd64"), true, 6, 1, 0},
        {QStringLiteral("14.5.0.9"), true, 14, 5, 0},
        {QStringLiteral("rolling"), false, 0, 0, 0},
        {QString(), false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        int major = 0, minor = 0, patch = 0;
        EXPECT_EQ(kx::parseVersionNumbers(c.text, major, minor, patch), c.ok) << c.text.toStdString();
        // After a failure the three outputs are not checked, so callers should rely on the return
        // value alone.
        if (c.ok) {
            EXPECT_EQ(major, c.major) << c.text.toStdString();
            EXPECT_EQ(minor, c.minor) << c.text.toStdString();
            EXPECT_EQ(patch, c.patch) << c.text.toStdString();
        }
    }
}

// The computer's name is the one the system shows (machine-info's pretty host name);
// without one the host name stands in.
TEST(DeviceIdentityText, PrettyHostNameOfMachineInfo) {
    // Backslash escapes are resolved inside double quotes but kept as written inside single
    // quotes, and a value without quotes is taken as it is. A file without the key gives an empty
    // name.
    const std::pair<QByteArray, QString> cases[] = {
        {QStringLiteral("PRETTY_HOSTNAME=\"TV phòng khách\"\nCHASSIS=tv\n").toUtf8(), QStringLiteral("TV phòng khách")},
        {"CHASSIS=tv\nPRETTY_HOSTNAME='Lan\\'s TV'\n", QStringLiteral("Lan\\'s TV")},
        {"PRETTY_HOSTNAME=\"Phim \\\"hay\\\"\"", QStringLiteral("Phim \"hay\"")},
        {"PRETTY_HOSTNAME=Phong-khach\n", QStringLiteral("Phong-khach")},
        {"CHASSIS=tv\nDEPLOYMENT=production\n", QString()},
        {"", QString()},
    };
    for (const auto& [file, name] : cases)
        EXPECT_EQ(kx::prettyHostNameFrom(file), name) << file.toStdString();
}

TEST(DeviceIdentityText, CleanName) {
    // Control characters are removed, not replaced by spaces, so the words around a line feed join
    // up. Lengths count UTF-16 units: 59 letters and an emoji make 61, the cut at 60 falls inside
    // the emoji's pair, and 59 remain.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("  Máy\nCủa Lan  "), QStringLiteral("MáyCủa Lan")},
        {QString(70, QLatin1Char('x')), QString(60, QLatin1Char('x'))},
        {QStringLiteral("\x01\x02\t\r\n\x1f\x7f"), QString()},
        {QStringLiteral(" \tMac\x7f-mini\x00 "), QStringLiteral("Mac-mini")},
        // Cut at 60 with no second trim: the space before the cut stays.
        {QString(59, QLatin1Char('a')) + QStringLiteral(" bcd"), QString(59, QLatin1Char('a')) + QLatin1Char(' ')},
        // A cut that would split an emoji drops its first half too.
        {QString(59, QLatin1Char('a')) + QStringLiteral("😀"), QString(59, QLatin1Char('a'))},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(DeviceIdentity::cleanName(input), expected) << input.toStdString();
}

// The whole text has to be a number that fits an int, otherwise the result is 0. The last value is
// far above the 32-bit limit of 2147483647.
TEST(DeviceIdentityText, BuildNumber) {
    EXPECT_EQ(DeviceIdentity::parseBuildNumber(QStringLiteral("417")), 417);
    EXPECT_EQ(DeviceIdentity::parseBuildNumber(QStringLiteral("417a")), 0);
    EXPECT_EQ(DeviceIdentity::parseBuildNumber(QString()), 0);
    EXPECT_EQ(DeviceIdentity::parseBuildNumber(QStringLiteral("1.2")), 0);
    EXPECT_EQ(DeviceIdentity::parseBuildNumber(QStringLiteral("99999999999999")), 0);
}

// Runs of spaces, tabs and line breaks shrink to one space and the ends are trimmed, so no line
// break can get into a header. Other characters outside printable ASCII become "?" unless they are
// Vietnamese letters; an emoji, two UTF-16 units, gives a single "?".
TEST(DeviceIdentityText, AsciiHeaderValue) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("  Phiên  bản\tmới  "), QStringLiteral("Phien ban moi")},
        {QStringLiteral("Xem 😀 ngay"), QStringLiteral("Xem ? ngay")},
        {QStringLiteral("Đà Nẵng đẹp"), QStringLiteral("Da Nang dep")},
        {QStringLiteral("ỨNG DỤNG ƯỚT ỞỜ"), QStringLiteral("UNG DUNG UOT OO")},
        {QStringLiteral("Mañana über"), QStringLiteral("Ma?ana ?ber")},
        // A decomposed letter keeps its base and loses the combining mark to "?".
        {QStringLiteral("e\u0301"), QStringLiteral("e?")},
        {QStringLiteral("a\r\n\r\nb"), QStringLiteral("a b")},
        {QStringLiteral("a\u00A0b\x0B" "c"), QStringLiteral("a?b?c")},
        {QString(QChar(0xD800)) + QStringLiteral("x"), QStringLiteral("?x")},
        {QStringLiteral("~!{}"), QStringLiteral("~!{}")},
        {QStringLiteral("\uFEFFx"), QStringLiteral("?x")},
        {QString(QChar(0x80)) + QChar(0x7F), QStringLiteral("??")},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(kx::asciiHeaderValue(input), expected) << input.toStdString();
}

TEST(DeviceIdentityText, ExactlyTheVietnameseLettersAreFolded) {
    int folded = 0;
    // The counter is wider than 16 bits on purpose: a char16_t would wrap round after 0xFFFF and
    // the loop would never end. Surrogates are skipped because they are no characters on their
    // own.
    for (char32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
        if (QChar::isSurrogate(cp))
            continue;
        const QString out = kx::asciiHeaderValue(QString(QChar(char16_t(cp))));
        if (out != QStringLiteral("?")) {
            ++folded;
            EXPECT_TRUE(QStringLiteral("aeiouydAEIOUYD").contains(out)) << int(cp);
        }
    }
    // Each case has 67 letters: 17 for a, 11 for e, 5 for i, 17 for o, 11 for u, 5 for y and đ.
    // Twice 67 is 134, so one letter too many or too few shows up here.
    EXPECT_EQ(folded, 134);
}

TEST(DeviceIdentityText, UserAgentIsPrintableAscii) {
    const DeviceIdentity mac(QStringLiteral("abcdefghijklmnop"), kx::DeviceKind::desktop, QStringLiteral("macos"),
                             QStringLiteral("Mac"), QStringLiteral("2.4.1"), 7, QStringLiteral("macOS 14.5.0"));
    EXPECT_EQ(mac.userAgent(), QStringLiteral("KORVANTA/2.4.1 (macos; macOS 14.5.0)"));

    // Both the app version and the OS version go through the ASCII conversion, so odd text in
    // either cannot break the header.
    const DeviceIdentity odd(QStringLiteral("abcdefghijklmnop"), kx::DeviceKind::desktop, QStringLiteral("macos"),
                             QStringLiteral("Mac"), QStringLiteral("2.4.1-bản thử 😀"), 7,
                             QStringLiteral("Hệ\tđiều  hành\n1.0.0"));
    const QString agent = odd.userAgent();
    EXPECT_EQ(agent, QStringLiteral("KORVANTA/2.4.1-ban thu ? (macos; He dieu hanh 1.0.0)"));
    for (const QChar c : agent)
        EXPECT_TRUE(c.unicode() >= 0x20 && c.unicode() <= 0x7E) << int(c.unicode());
}

// The whole object is compared, so an extra field fails as well as a missing one. The build number
// and OS version are left out, and the name keeps its Vietnamese letters because JSON needs no
// ASCII folding.
TEST(DeviceIdentityText, ApiRecordHoldsTheFiveSentFields) {
    const DeviceIdentity identity(QStringLiteral("abcdefghijklmnop"), kx::DeviceKind::desktop,
                                  QStringLiteral("macos"), QStringLiteral("Máy của Lan"), QStringLiteral("2.4.1"), 7,
                                  QStringLiteral("macOS 14.5.0"));
    const QJsonObject expected{
        {QStringLiteral("deviceId"), QStringLiteral("abcdefghijklmnop")},
        {QStringLiteral("type"), QStringLiteral("desktop")},
        {QStringLiteral("platform"), QStringLiteral("macos")},
        {QStringLiteral("name"), QStringLiteral("Máy của Lan")},
        {QStringLiteral("appVersion"), QStringLiteral("2.4.1")},
    };
    EXPECT_EQ(identity.toApiJson(), expected);
}

// The provider has no default: reading it without an override throws a message with its name, so a
// forgotten start-up step is noticed at the first read.
TEST(DeviceIdentityProvider, FailsWithItsNameUntilStartUpSuppliesIt) {
    kx::ProviderContainer bare;
    try {
        bare.read(kx::deviceIdentityProvider);
        FAIL() << "read without an override";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "deviceIdentityProvider phải được ghi đè trong main");
    }

    const DeviceIdentity identity(QStringLiteral("abcdefghijklmnop"), kx::DeviceKind::desktop,
                                  QStringLiteral("macos"), {}, QStringLiteral("1.0.0"), 1, QStringLiteral("macOS 1.0.0"));
    // The value has to be supplied when the container is built, and reads then return an equal
    // identity.
    kx::ProviderContainer container({kx::deviceIdentityProvider.overrideWithValue(identity)});
    EXPECT_EQ(container.read(kx::deviceIdentityProvider), identity);
}

}  // namespace

#include "core/config/https_address.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace {

struct AddressCase {
    const char* input;
    std::optional<const char*> expected;
};

std::optional<QString> textOf(std::optional<const char*> expected) {
    return expected ? std::optional<QString>(QString::fromUtf8(*expected)) : std::nullopt;
}

TEST(NormalizeHttpsBase, GivesOneCanonicalFormOrNone) {
    const AddressCase cases[] = {
        {" https://API.Korvanta.VN:443/ ", "https://api.korvanta.vn"},
        {"https://api.korvanta.vn:8443/v2//", "https://api.korvanta.vn:8443/v2"},
        {"HTTPS://api.korvanta.vn/a/b", "https://api.korvanta.vn/a/b"},
        {"https://api.korvanta.vn/", "https://api.korvanta.vn"},
        {"https://[::1]:8443/", "https://[::1]:8443"},
        {"https://127.0.0.1:18443", "https://127.0.0.1:18443"},
        {"https://Đà.vn/phim", "https://xn--0ca1h.vn/phim"},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"https://api.korvanta.vn/a b", std::nullopt},
        {"https://api.korvanta.vn/a\tb", std::nullopt},
        {"http://api.korvanta.vn", std::nullopt},
        {"wss://api.korvanta.vn", std::nullopt},
        {"api.korvanta.vn", std::nullopt},
        {"//api.korvanta.vn", std::nullopt},
        {"https:api.korvanta.vn", std::nullopt},
        {"https:///v1", std::nullopt},
        {"https://user:pass@api.korvanta.vn", std::nullopt},
        {"https://@api.korvanta.vn", std::nullopt},
        {"https://api.korvanta.vn?", std::nullopt},
        {"https://api.korvanta.vn/?a=1", std::nullopt},
        {"https://api.korvanta.vn#", std::nullopt},
        {"https://api.korvanta.vn/#top", std::nullopt},
        {"https://api.korvanta.vn:99999", std::nullopt},
    };
    for (const AddressCase& c : cases)
        EXPECT_EQ(kx::normalizeHttpsBase(QString::fromUtf8(c.input)), textOf(c.expected)) << c.input;
}

TEST(ParseHttpsUrl, AllowsAQueryButNoFragmentOrUserInformation) {
    const std::optional<QUrl> withQuery = kx::parseHttpsUrl(QStringLiteral(" https://raw.korvanta.test/config.signed.json?ref=main "));
    ASSERT_TRUE(withQuery.has_value());
    EXPECT_EQ(withQuery->host(), QStringLiteral("raw.korvanta.test"));
    EXPECT_EQ(withQuery->query(), QStringLiteral("ref=main"));
    EXPECT_TRUE(kx::parseHttpsUrl(QStringLiteral("https://h.test?")).has_value());

    for (const char* refused : {"https://h.test/#x", "https://h.test#", "https://u@h.test/c", "http://h.test/c",
                                "https://h.test/a b", "", "https://"})
        EXPECT_FALSE(kx::parseHttpsUrl(QString::fromUtf8(refused)).has_value()) << refused;
}

TEST(CleanExternalHttpsUrl, KeepsOpenableHttpsLinksInNormalForm) {
    const AddressCase cases[] = {
        {"https://ZALO.me/korvanta", "https://zalo.me/korvanta"},
        {"  https://www.facebook.com:443/korvanta?ref=app#top  ", "https://www.facebook.com/korvanta?ref=app#top"},
        {"https://h.test/a{b}", "https://h.test/a%7Bb%7D"},
        {"https://www.facebook.com:444/korvanta", std::nullopt},
        {"https://www.facebook.com:8443/korvanta", std::nullopt},
        {"http://zalo.me/korvanta", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"https://user@zalo.me/x", std::nullopt},
        {"https://zalo.me/a b", std::nullopt},
        {"https:///x", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const AddressCase& c : cases)
        EXPECT_EQ(kx::cleanExternalHttpsUrl(QJsonValue(QString::fromUtf8(c.input))), textOf(c.expected)) << c.input;

    for (const QJsonValue& notText : {QJsonValue(), QJsonValue(QJsonValue::Null), QJsonValue(443), QJsonValue(true),
                                      QJsonValue(QJsonArray{QStringLiteral("https://zalo.me")}), QJsonValue(QJsonObject{})})
        EXPECT_FALSE(kx::cleanExternalHttpsUrl(notText).has_value());
}

TEST(CleanExternalHttpsUrl, LimitsTheTrimmedTextTo500Characters) {
    const QString prefix = QStringLiteral("https://zalo.me/");
    const QString at500 = prefix + QString(500 - prefix.size(), QLatin1Char('a'));
    EXPECT_EQ(kx::cleanExternalHttpsUrl(QJsonValue(QStringLiteral("  ") + at500 + QStringLiteral("  "))), at500);
    EXPECT_FALSE(kx::cleanExternalHttpsUrl(QJsonValue(at500 + QLatin1Char('a'))).has_value());
}

}  // namespace

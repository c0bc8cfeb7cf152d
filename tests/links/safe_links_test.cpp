// Safe opening of outside addresses and local folders.
#include "core/links/safe_links.h"
#include "platform/links/fake_url_opener.h"
#include "qt_printers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// Each row pairs an address with whether parsing must yield a URL; what that URL holds is checked
// in a later test. The accepted rows pin what is tolerated: outer spaces, letter case, sub-domains
// at any depth and the explicit port 443. Among the refused rows, ports 80 and 8443 fail although
// the host matches, and so does the host with a trailing dot.
TEST(ParseSafeHttpsUrl, AllowedHostsAndTheirSubdomains) {
    const QStringList hosts{QStringLiteral("pay.example.vn")};
    const struct {
        const char* address;
        bool safe;
    } cases[] = {
        {"https://pay.example.vn/checkout?id=1", true},
        {"  https://pay.example.vn/checkout  ", true},
        {"https://a.pay.example.vn/x", true},
        {"https://a.b.pay.example.vn/x", true},
        {"HTTPS://PAY.EXAMPLE.VN/Checkout", true},
        {"https://pay.example.vn:443/x", true},
        {"https://pay.example.vn#@evil.vn", true},  // the fragment is no user information
        {"https://evilpay.example.vn/x", false},     // ends with the letters, not a sub-domain
        {"https://pay.example.vn.evil.vn/x", false},
        {"https://pay.example.vn./x", false},
        {"http://pay.example.vn/x", false},
        {"ftp://pay.example.vn/x", false},
        {"javascript:alert(1)", false},
        {"//pay.example.vn/x", false},
        {"pay.example.vn", false},
        {"https://user@pay.example.vn/x", false},
        {"https://user:pw@pay.example.vn/x", false},
        {"https://:pw@pay.example.vn/x", false},
        {"https://pay.example.vn\\@evil.vn/x", false},
        {"https://evil.vn\\@pay.example.vn/x", false},
        {"https://pay.example.vn:8443/x", false},
        {"https://pay.example.vn:80/x", false},
        {"https://pay.example.vn:99999/x", false},
        {"https:pay.example.vn", false},
        {"https:///x", false},
        {"https://[::1]/x", false},
        {"", false},
        {"   ", false},
        {"https://pay.еxample.vn/x", false},  // Cyrillic "е": another host
    };
    // The table holds a Cyrillic letter as UTF-8 bytes, so fromUtf8 is needed for that row to
    // reach the parser as the host it spells. The address is streamed on failure because it is all
    // that tells one row from another.
    for (const auto& c : cases) {
        const auto url = kx::parseSafeHttpsUrl(QString::fromUtf8(c.address), hosts);
        EXPECT_EQ(url.has_value(), c.safe) << c.address;
    }
    // A null QString is not the same value as the empty, non-null one made from the "" row, so it
    // is tried separately.
    EXPECT_EQ(kx::parseSafeHttpsUrl(QString(), hosts), std::nullopt);
}

TEST(ParseSafeHttpsUrl, ListsAndInternationalNames) {
    const QString address = QStringLiteral("https://shop.example.vn/a");
    // An empty list admits nothing; it does not mean that every host is allowed.
    EXPECT_EQ(kx::parseSafeHttpsUrl(address, {}), std::nullopt);
    // An empty entry must not admit every host that ends in ".".
    EXPECT_EQ(kx::parseSafeHttpsUrl(QStringLiteral("https://evil.vn./a"), {QString()}), std::nullopt);
    // The empty entry stands beside an unrelated host here, so neither of them may admit
    // shop.example.vn.
    EXPECT_EQ(kx::parseSafeHttpsUrl(address, {QString(), QStringLiteral("other.vn")}), std::nullopt);
    // One matching entry is enough, wherever it stands. "shop.example.vn" passes as a sub-domain
    // of "EXAMPLE.VN", so list entries are matched without regard to case.
    EXPECT_TRUE(kx::parseSafeHttpsUrl(address, {QStringLiteral("other.vn"), QStringLiteral("EXAMPLE.VN")}));

    // The host may be written in Unicode or in its xn-- form, in the address as well as in the
    // list, and all four pairings tried below must match.
    const QStringList unicodeHost{QStringLiteral("bücher.de")};
    EXPECT_TRUE(kx::parseSafeHttpsUrl(QStringLiteral("https://bücher.de/"), unicodeHost));
    EXPECT_TRUE(kx::parseSafeHttpsUrl(QStringLiteral("https://www.BÜCHER.de/"), unicodeHost));
    EXPECT_TRUE(kx::parseSafeHttpsUrl(QStringLiteral("https://xn--bcher-kva.de/"), unicodeHost));
    EXPECT_TRUE(kx::parseSafeHttpsUrl(QStringLiteral("https://bücher.de/"), {QStringLiteral("xn--bcher-kva.de")}));
    // Plain "bucher.de" is a different domain: matching ignores case but does not fold accents.
    EXPECT_FALSE(kx::parseSafeHttpsUrl(QStringLiteral("https://bucher.de/"), unicodeHost));
}

TEST(ParseSafeHttpsUrl, AnswersTheAddressAsParsed) {
    // Only the outer spaces go; the one inside the path belongs to the address and stays, as do
    // the query and the fragment.
    const auto url = kx::parseSafeHttpsUrl(QStringLiteral(" https://pay.example.vn/thanh toán?x=1#y "), {"pay.example.vn"});
    ASSERT_TRUE(url);
    // Comparing QUrl values sends both sides through Qt's parser, so the test does not depend on
    // how the space and "á" are encoded.
    EXPECT_EQ(*url, QUrl(QStringLiteral("https://pay.example.vn/thanh toán?x=1#y")));
}

// A launcher that records what it was asked to open.
struct Recorder {
    QList<QUrl> opened;
    bool answer = true;

    // The lambda holds a pointer to this Recorder, which must therefore outlive the launcher and
    // any task it started. `answer` is read when the task's body runs, so a test can change it
    // between calls.
    kx::UrlLauncher launcher() {
        // The URL is taken by value so that the coroutine keeps its own copy for as long as it
        // runs.
        return [this](QUrl url) -> QCoro::Task<bool> {
            opened.append(url);
            co_return answer;
        };
    }
};

TEST(SafeLaunchHttps, OpensOnlyCheckedAddresses) {
    const QStringList hosts{QStringLiteral("example.vn")};
    Recorder recorder;
    // The launcher must receive the trimmed URL, as the comparison further down confirms.
    EXPECT_TRUE(kxtest::await(kx::safeLaunchHttps(QStringLiteral(" https://www.example.vn/vip "), hosts, recorder.launcher())));
    EXPECT_FALSE(kxtest::await(kx::safeLaunchHttps(QStringLiteral("https://evil.vn/"), hosts, recorder.launcher())));
    // With the list above this host would pass; the empty list alone makes it fail.
    EXPECT_FALSE(kxtest::await(kx::safeLaunchHttps(QStringLiteral("https://www.example.vn/"), {}, recorder.launcher())));
    // Of three calls one reached the launcher, so a refused address is never handed on. The
    // assertion also guards the index on the next line.
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened[0], QUrl(QStringLiteral("https://www.example.vn/vip")));

    // A valid address whose launcher says no is false as well. The count going from 1 to 2 tells
    // this apart from a refusal, which leaves it unchanged.
    recorder.answer = false;
    EXPECT_FALSE(kxtest::await(kx::safeLaunchHttps(QStringLiteral("https://example.vn/"), hosts, recorder.launcher())));
    EXPECT_EQ(recorder.opened.size(), 2);
}

TEST(SafeLaunchHttps, LauncherFailuresAnswerFalse) {
    const QString address = QStringLiteral("https://example.vn/");
    const QStringList hosts{QStringLiteral("example.vn")};
    // The co_return is never reached, but it makes the lambda a coroutine, so the exception is
    // held in the task and comes out when that is awaited.
    const kx::UrlLauncher throwsInside = [](QUrl) -> QCoro::Task<bool> {
        throw std::runtime_error("no browser");
        co_return true;
    };
    // With no co_ keyword this is an ordinary function: it throws before any task exists, so the
    // call itself has to be covered as well as the await.
    const kx::UrlLauncher throwsAtCall = [](QUrl) -> QCoro::Task<bool> { throw std::runtime_error("no browser"); };
    EXPECT_FALSE(kxtest::await(kx::safeLaunchHttps(address, hosts, throwsInside)));
    EXPECT_FALSE(kxtest::await(kx::safeLaunchHttps(address, hosts, throwsAtCall)));
    // A default-constructed launcher has nothing to call, and that too must end in false.
    EXPECT_FALSE(kxtest::await(kx::safeLaunchHttps(address, hosts, kx::UrlLauncher())));
}

TEST(LaunchExternalApp, HandsTheAddressToTheDesktop) {
    kx::ScopedFakeUrlOpener desktop;
    const QUrl page(QStringLiteral("https://example.vn/dieu-khoan"));
    EXPECT_TRUE(kxtest::await(kx::launchExternalApp(page)));
    desktop->answer = false;
    // Here launchExternalApp serves as the launcher, so the desktop's refusal travels through both
    // functions.
    EXPECT_FALSE(kxtest::await(kx::safeLaunchHttps(page.toString(), {"example.vn"}, &kx::launchExternalApp)));
    desktop->fails = true;
    EXPECT_FALSE(kxtest::await(kx::launchExternalApp(page)));
    // The fake records the address even when it answers false or fails, hence three entries for
    // three calls.
    EXPECT_EQ(desktop->opened, (QList<QUrl>{page, page, page}));
}

TEST(OpenLocalFolder, OnlyExistingAbsoluteLocalDirectories) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString folder = temp.filePath(QStringLiteral("Phim tải về"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = temp.filePath(QStringLiteral("tap-1.mkv"));
    // The file has to exist, so that its path is refused for not being a directory and not for
    // being missing.
    QFile(file).open(QIODevice::WriteOnly);

    Recorder recorder;
    const QString refused[] = {
        QString(),
        QStringLiteral("   "),
        QStringLiteral("Phim tải về"),  // relative, even where it exists
        QStringLiteral("./"),
        file,
        temp.filePath(QStringLiteral("missing")),
        QStringLiteral("\\\\server\\share"),
        QStringLiteral("//server/share"),
        QStringLiteral("file://") + folder,
        QStringLiteral("https://example.vn/"),
    };
    for (const QString& path : refused)
        EXPECT_FALSE(kxtest::await(kx::openLocalFolder(path, recorder.launcher()))) << path.toStdString();
    // Refusal happens before the launcher is called, whichever rule the path broke.
    EXPECT_TRUE(recorder.opened.isEmpty());

    // Outer spaces are trimmed, while those inside "Phim tải về" are part of the name.
    EXPECT_TRUE(kxtest::await(kx::openLocalFolder(QStringLiteral("  ") + folder + QStringLiteral(" "), recorder.launcher())));
    EXPECT_TRUE(kxtest::await(kx::openLocalFolder(folder + u'/', recorder.launcher())));
    // With or without a slash at the end of the input, the launcher gets the same URL with exactly
    // one.
    const QUrl expected = QUrl::fromLocalFile(folder + u'/');
    EXPECT_EQ(recorder.opened, (QList<QUrl>{expected, expected}));
    EXPECT_TRUE(expected.toString().endsWith(u'/'));

    recorder.answer = false;
    EXPECT_FALSE(kxtest::await(kx::openLocalFolder(folder, recorder.launcher())));
    const kx::UrlLauncher throws = [](QUrl) -> QCoro::Task<bool> { throw std::runtime_error("no file manager"); };
    EXPECT_FALSE(kxtest::await(kx::openLocalFolder(folder, throws)));
}

TEST(OpenLocalFolder, DefaultsToTheDesktopOpener) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    kx::ScopedFakeUrlOpener desktop;
    // No launcher is passed, so the fake must already be in place, or the call would go to the
    // real desktop.
    EXPECT_TRUE(kxtest::await(kx::openLocalFolder(temp.path())));
    EXPECT_EQ(desktop->opened, (QList<QUrl>{QUrl::fromLocalFile(temp.path() + u'/')}));
}

}  // namespace

// The sign-in redirect's rules, and the safe "from" it carries.
#include "features/auth/auth_redirect.h"
#include "platform/router/uri_encoding.h"

#include <gtest/gtest.h>

namespace {

using kx::SessionState;
using kx::SignedIn;
using kx::SignedOut;

// An empty optional is a session whose state is not known yet; the tests below expect authRedirect
// to leave such a session where it is, on protected pages and on the sign-in page alike.
const std::optional<SessionState> loading;
const std::optional<SessionState> out = SessionState(SignedOut{});
const std::optional<SessionState> in = SessionState(SignedIn{.user = {.id = "u1"}});

// The parameters come in the order password, question, while the initialiser names the question
// first, because designated initialisers have to follow the struct's declaration order. So
// signedIn(true, false) means the password change is due and the question is not.
std::optional<SessionState> signedIn(bool mustChangePassword, bool needsQuestion, bool offline = false) {
    return SessionState(SignedIn{.user = {.id = "u1"},
                                     .needsSecurityQuestion = needsQuestion,
                                     .mustChangePassword = mustChangePassword,
                                     .offline = offline});
}

struct Case {
    const char* name;
    std::optional<SessionState> session;
    QString location;
    // std::nullopt means the session may stay at the location; a string is the complete location
    // to go to, with its query.
    std::optional<QString> expected;
};

void check(const Case& c) {
    SCOPED_TRACE(std::string(c.name) + " " + c.location.toStdString());
    EXPECT_EQ(kx::authRedirect(c.session, c.location), c.expected);
}

TEST(AuthRedirect, SignedOutLeavesProtectedPagesForTheSignInPage) {
    const QString protectedPages[] = {"/tai-khoan", "/ho-so", "/bao-mat", "/thiet-bi", "/thong-bao",
                                      "/yeu-thich", "/lich-su-xem", "/da-tai", "/mua-vip", "/thanh-toan",
                                      "/lich-su-thanh-toan", "/nhac-gia-han", "/xac-nhan-tv", "/xem", "/do-toc-do"};
    for (const QString& page : protectedPages) {
        // The page is encoded as one query value, so "/ho-so" travels as "%2Fho-so".
        EXPECT_EQ(kx::authRedirect(out, page), "/dang-nhap?from=" + kx::encodeQueryComponent(page))
            << page.toStdString();
        // While the session loads, the same page is left alone: redirecting now would send a
        // person who turns out to be signed in to the sign-in page.
        EXPECT_EQ(kx::authRedirect(loading, page), std::nullopt) << page.toStdString();
    }
    // The whole location, query included, goes into "from", and its percent signs are encoded
    // again: "e%261" becomes "e%25261", so that one decoding gives back "e%261". The gate pages
    // are left for the bare sign-in page, without the "from" they had.
    const Case cases[] = {
        {"account page", out, "/tai-khoan", "/dang-nhap?from=%2Ftai-khoan"},
        {"query kept", out, "/xem?phim=a+b&tap=e%261", "/dang-nhap?from=%2Fxem%3Fphim%3Da%2Bb%26tap%3De%25261"},
        {"title page", out, "/phim/abc", std::nullopt},
        {"home", out, "/", std::nullopt},
        {"shop", out, "/tu-bao-cac", std::nullopt},
        {"donate", out, "/donate", std::nullopt},
        {"sign-in page", out, "/dang-nhap", std::nullopt},
        {"question gate", out, "/cau-hoi-bi-mat?from=%2Fho-so", "/dang-nhap"},
        {"password gate", out, "/doi-mat-khau", "/dang-nhap"},
        // Spelling variants of a protected path are still that path.
        {"upper case", out, "/Tai-Khoan", "/dang-nhap?from=%2FTai-Khoan"},
        {"trailing slash", out, "/tai-khoan/", "/dang-nhap?from=%2Ftai-khoan%2F"},
        {"dot segment", out, "/./tai-khoan", "/dang-nhap?from=%2F.%2Ftai-khoan"},
        {"dot-dot", out, "/phim/../tai-khoan", "/dang-nhap?from=%2Fphim%2F..%2Ftai-khoan"},
        {"encoded letters", out, "/t%61i-khoan", "/dang-nhap?from=%2Ft%2561i-khoan"},
        {"encoded slash", out, "/phim%2F..%2Fda-tai", "/dang-nhap?from=%2Fphim%252F..%252Fda-tai"},
        {"below", out, "/tai-khoan/abc", "/dang-nhap?from=%2Ftai-khoan%2Fabc"},
        {"longer word", out, "/tai-khoanx", std::nullopt},
        {"host-like start", out, "//x/tai-khoan", "/dang-nhap"},  // protected, but no safe "from"
        {"host only", out, "//tai-khoan", std::nullopt},
        {"loading", loading, "/dang-nhap", std::nullopt},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(AuthRedirect, SignedInLeavesTheSignInPagesForASafeFrom) {
    // A "from" is decoded once and then judged. "%2Fho-so%25zz" turns into "/ho-so%zz", whose
    // "%zz" is no valid escape, so the answer is the home page. Values that fail a rule, or lead
    // back to a sign-in page or a gate, end at "/" too, which keeps the redirect from circling.
    const Case cases[] = {
        {"protected page", in, "/tai-khoan", std::nullopt},
        {"sign-in page, no from", in, "/dang-nhap", "/"},
        {"sign-in page, from", in, "/dang-nhap?from=%2Fho-so", "/ho-so"},
        {"from with query", in, "/dang-nhap?from=%2Fxem%3Fphim%3Da%2Bb%26tap%3De%25261", "/xem?phim=a+b&tap=e%261"},
        {"registration", in, "/dang-ky?from=%2Fda-tai", "/da-tai"},
        {"forgot password", in, "/quen-mat-khau", "/"},
        {"device limit", in, "/gioi-han-thiet-bi?from=%2Fyeu-thich", "/yeu-thich"},
        {"another host", in, "/dang-nhap?from=https%3A%2F%2Fevil.example%2Fx", "/"},
        {"scheme-relative", in, "/dang-nhap?from=%2F%2Fevil.example%2Fx", "/"},
        {"scheme", in, "/dang-nhap?from=javascript%3Aalert(1)", "/"},
        {"backslash", in, "/dang-nhap?from=%2F%5Cevil.example", "/"},
        {"control character", in, "/dang-nhap?from=%2Fho-so%0A", "/"},
        {"broken escape", in, "/dang-nhap?from=%2Fho-so%25zz", "/"},
        {"from a sign-in page", in, "/dang-nhap?from=%2Fdang-ky", "/"},
        {"from a gate", in, "/dang-nhap?from=%2FDOI-MAT-KHAU", "/"},
        {"password gate not due", in, "/doi-mat-khau?from=%2Fda-tai", "/da-tai"},
        {"question gate not due", in, "/cau-hoi-bi-mat", "/"},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(AuthRedirect, SignedInGatesComeFirstAndCarryTheOrigin) {
    const auto password = signedIn(true, false);
    const auto question = signedIn(false, true);
    const auto both = signedIn(true, true);
    // With both duties due, the password gate wins; once it is done, the question gate takes over
    // the same "from" unchanged instead of wrapping the first gate's location in a new one.
    // Offline, no gate is imposed: the password gate is left for its "from", but staying on the
    // question gate is allowed.
    const Case cases[] = {
        {"password due", password, "/yeu-thich", "/doi-mat-khau?from=%2Fyeu-thich"},
        {"on the password gate", password, "/doi-mat-khau", std::nullopt},
        {"from a sign-in page", password, "/dang-nhap?from=%2Ftai-khoan", "/doi-mat-khau?from=%2Ftai-khoan"},
        {"sign-in page without from", password, "/dang-nhap", "/doi-mat-khau"},
        {"question due", question, "/da-tai?x=1", "/cau-hoi-bi-mat?from=%2Fda-tai%3Fx%3D1"},
        {"on the question gate", question, "/cau-hoi-bi-mat?from=%2Fda-tai", std::nullopt},
        {"password first", both, "/doi-mat-khau?from=%2Fda-tai", std::nullopt},
        {"then the question", question, "/doi-mat-khau?from=%2Fda-tai", "/cau-hoi-bi-mat?from=%2Fda-tai"},
        {"then back", in, "/cau-hoi-bi-mat?from=%2Fda-tai", "/da-tai"},
        {"question gate to password gate", both, "/cau-hoi-bi-mat?from=%2Fho-so", "/doi-mat-khau?from=%2Fho-so"},
        {"offline: no gates", signedIn(true, true, true), "/yeu-thich", std::nullopt},
        {"offline may stay on the question gate", signedIn(false, true, true), "/cau-hoi-bi-mat", std::nullopt},
        {"offline leaves the password gate", signedIn(true, true, true), "/doi-mat-khau?from=%2Fho-so", "/ho-so"},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(AuthRedirect, SafeFromChecksLengthAndShape) {
    // The base is 10 characters long, so 2038 letters bring the location to 2048, the longest
    // accepted; one more letter makes it 2049 and is refused.
    const QString base = "/truyen?q=";
    EXPECT_EQ(kx::safeFrom(base + QString(2048 - base.size(), u'a')), base + QString(2048 - base.size(), u'a'));
    EXPECT_EQ(kx::safeFrom(base + QString(2049 - base.size(), u'a')), std::nullopt);
    EXPECT_EQ(kx::safeFrom(""), std::nullopt);
    EXPECT_EQ(kx::safeFrom("/"), "/");
    EXPECT_EQ(kx::safeFrom("ho-so"), std::nullopt);
    // \x7f is the DELETE control character, which lies above the printable ASCII range, so a test
    // for codes below 0x20 alone would miss it.
    EXPECT_EQ(kx::safeFrom("/ho-so\x7f"), std::nullopt);
    // A path below a sign-in page is refused like the page itself.
    EXPECT_EQ(kx::safeFrom("/quen-mat-khau/x"), std::nullopt);
    EXPECT_EQ(kx::safeFrom("/dang-nhap-tv"), "/dang-nhap-tv");  // not a sign-in page of the list
}

}  // namespace

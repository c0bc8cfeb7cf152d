// The sign-in field rules: limits at their edges, the e-mail pattern, the byte limit of
// passwords, and the normalised form of security answers.
#include "services/account_forms/auth_validators.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using kx::AuthValidators;
using Message = std::optional<QString>;

// No value means the input is accepted. Otherwise a validator returns the message to show under
// the field.
const Message ok = std::nullopt;

// The name is only used to label a failure. The expected value is the full message, so a case also
// fails when the input is refused for the wrong reason.
struct Case {
    const char* name;
    QString input;
    Message expected;
};

// The validator comes in as a plain function pointer, so only static functions that take one
// QString fit. The rule with two arguments, confirmPassword, is tested without this helper.
void expectAll(const std::vector<Case>& cases, Message (*check)(const QString&)) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(c.input), c.expected);
    }
}

// The limit of 254 applies after trimming: 254 letters with two spaces on each side are 258
// characters and still pass. Text of white space only counts as empty.
TEST(AuthValidators, LoginCountsTheTrimmedText) {
    const Message tooLong = QStringLiteral("Email hoặc tên đăng nhập quá dài.");
    expectAll(
        {
            {"empty", "", QStringLiteral("Vui lòng nhập email hoặc tên đăng nhập.")},
            {"spaces only", "  \t ", QStringLiteral("Vui lòng nhập email hoặc tên đăng nhập.")},
            {"254 with spaces around", "  " + QString(254, u'a') + "  ", ok},
            {"255", QString(255, u'a'), tooLong},
            {"a user name", "lamphong", ok},
        },
        &AuthValidators::login);
}

// There is no message of its own for length: the domain "@x.vn" takes 5 characters, so 249 letters
// before it make 254 and pass, while 250 make 255 and get the general message.
TEST(AuthValidators, EmailFollowsThePatternAfterLowerCasing) {
    const Message invalid = QStringLiteral("Email không hợp lệ.");
    const QString domain = QStringLiteral("@x.vn");
    expectAll(
        {
            {"empty", "   ", QStringLiteral("Vui lòng nhập email.")},
            {"dotted local part with plus, hyphenated label, two-letter top level", "lam.phong+phim@korvanta-test.vn", ok},
            {"upper case", "  LAM.Phong@Example.COM ", ok},
            {"apostrophe inside", "o'neil@x.vn", ok},
            {"local part ends with an apostrophe", "oneil'@x.vn", invalid},
            {"two dots in a row", "lam..phong@x.vn", invalid},
            {"local part starts with a dot", ".lam@x.vn", invalid},
            {"one-letter top level", "lam@x.v", invalid},
            {"label starts with a hyphen", "lam@-x.vn", invalid},
            {"no domain dot", "lam@localhost", invalid},
            {"two at signs", "lam@x@y.vn", invalid},
            {"space inside", "lam phong@x.vn", invalid},
            {"Vietnamese letter", "lâm@x.vn", invalid},
            {"254 characters", QString(254 - domain.size(), u'a') + domain, ok},
            {"255 characters", QString(255 - domain.size(), u'a') + domain, invalid},
        },
        &AuthValidators::email);
}

// The limit counts letters, not bytes: 50 times "ệ" is 150 bytes in UTF-8 and passes.
TEST(AuthValidators, NameCountsTheTrimmedText) {
    expectAll(
        {
            {"empty", " ", QStringLiteral("Vui lòng nhập tên.")},
            {"50 Vietnamese letters with spaces around", " " + QString(50, u'ệ') + " ", ok},
            {"51", QString(51, u'a'), QStringLiteral("Tên tối đa 50 ký tự.")},
        },
        &AuthValidators::name);
}

// Two upper limits apply, and the order of the checks decides the message. 200 plain letters are
// within the character limit but over 72 bytes, so the byte message shows; with 201 the character
// limit answers first. In bytes, 24 letters of 3 bytes are exactly 72 and pass, and 30 are 90.
// Spaces count, so a password is taken as typed.
TEST(AuthValidators, NewPasswordCountsCharactersAndBytes) {
    const Message tooShort = QStringLiteral("Mật khẩu cần ít nhất 8 ký tự.");
    const Message tooManyBytes = QStringLiteral("Mật khẩu quá dài (tối đa 72 byte; chữ có dấu tính 2 đến 3 byte).");
    expectAll(
        {
            {"empty", "", QStringLiteral("Vui lòng nhập mật khẩu.")},
            {"7", "1234567", tooShort},
            {"8", "12345678", ok},
            {"spaces count and are not trimmed", "  123456", ok},
            {"7 after trimming would still be 8", " 123456 ", ok},
            {"72 bytes", QString(72, u'a'), ok},
            {"73 bytes", QString(73, u'a'), tooManyBytes},
            {"thirty 3-byte letters (90 bytes)", QString(30, u'ệ'), tooManyBytes},
            {"twenty-four 3-byte letters (72 bytes)", QString(24, u'ệ'), ok},
            {"200", QString(200, u'a'), tooManyBytes},
            {"201", QString(201, u'a'), QStringLiteral("Mật khẩu tối đa 200 ký tự.")},
        },
        &AuthValidators::newPassword);
}

// An empty repeat has its own message, ahead of the comparison. The comparison neither trims nor
// ignores letter case, since either would accept a repeat that differs from the password.
TEST(AuthValidators, ConfirmPasswordComparesExactly) {
    EXPECT_EQ(AuthValidators::confirmPassword("matkhau1", ""), QStringLiteral("Vui lòng nhập lại mật khẩu."));
    EXPECT_EQ(AuthValidators::confirmPassword("matkhau1", "matkhau1"), ok);
    EXPECT_EQ(AuthValidators::confirmPassword("matkhau1", "matkhau1 "), QStringLiteral("Mật khẩu nhập lại không khớp."));
    EXPECT_EQ(AuthValidators::confirmPassword("MatKhau1", "matkhau1"), QStringLiteral("Mật khẩu nhập lại không khớp."));
}

// The lower limit counts after trimming: "   abcd   " has ten characters, yet only four count.
TEST(AuthValidators, QuestionCountsTheTrimmedText) {
    expectAll(
        {
            {"empty", "  ", QStringLiteral("Vui lòng chọn hoặc nhập câu hỏi bí mật.")},
            {"four letters between spaces", "   abcd   ", QStringLiteral("Câu hỏi cần ít nhất 5 ký tự.")},
            {"five", "abcde", ok},
            {"200", QString(200, u'ớ'), ok},
            {"201", QString(201, u'a'), QStringLiteral("Câu hỏi tối đa 200 ký tự.")},
        },
        &AuthValidators::question);
}

// The two limits measure different things. The upper one takes the text as typed: 199 letters and
// two spaces are 201 and fail. The lower one takes the normalised form: "Đ á" becomes "d a", three
// characters with the inner space, while "a" with two combining marks and "b" is four characters
// as typed but becomes "ab", too short.
TEST(AuthValidators, AnswerCountsTheUntrimmedLengthAndTheNormalisedForm) {
    const Message tooShort = QStringLiteral("Câu trả lời cần ít nhất 3 ký tự.");
    expectAll(
        {
            {"empty", " \n ", QStringLiteral("Vui lòng nhập câu trả lời.")},
            {"D with stroke, space, a with acute", QStringLiteral("Đ á"), ok},
            {"one accented vowel between spaces", QStringLiteral("  ộ  "), tooShort},
            {"marks alone do not count", QStringLiteral("a\u0301\u0300b"), tooShort},
            {"201 although the trimmed text is shorter", " " + QString(199, u'a') + " ", QStringLiteral("Câu trả lời tối đa 200 ký tự.")},
            {"200", QString(200, u'a'), ok},
        },
        &AuthValidators::answer);
}

// The result is lower case, with marks dropped, runs of white space made one space and the ends
// trimmed. Marks go by a fixed table and not by general decomposition, so "ñ" and "ç" keep theirs.
// The cat is two QChar units in a QString, and handling units one by one could break the pair.
TEST(AuthValidators, NormalizeAnswerDropsMarksByCodePoint) {
    const struct {
        const char* name;
        QString input;
        QString normalised;
    } cases[] = {
        {"capital D with stroke and a with acute", QStringLiteral("Đ á"), QStringLiteral("d a")},
        {"every base letter", QStringLiteral("Mèo Mướp ĐẠI Ỷ Ữ Ế Ị"), QStringLiteral("meo muop dai y u e i")},
        {"combining marks of decomposed text", QStringLiteral("Me\u0300o"), QStringLiteral("meo")},
        {"white space runs and ends", QStringLiteral("\t Con   mèo\n vàng "), QStringLiteral("con meo vang")},
        {"letters outside the table stay", QStringLiteral("Ñandú Ça"), QStringLiteral("ñandu ça")},
        {"characters outside the basic plane stay whole", QStringLiteral("mèo 🐱"), QStringLiteral("meo 🐱")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AuthValidators::normalizeAnswer(c.input), c.normalised);
    }
}

}  // namespace

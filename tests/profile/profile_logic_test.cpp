// The profile page's pure rules: cleaning and counting display names, the checks before a
// save, the initials by grapheme, and the texts for failed saves and uploads.
#include "core/network/api_exception.h"
#include "features/account/profile/profile_logic.h"
#include "services/session/auth_error_text.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {

using namespace kx::profile;
using namespace Qt::Literals::StringLiterals;

// Builds the exception an API refusal would raise. The HTTP status is fixed at 400, so the cases
// below can differ only in code, message and details, and those are what the text functions have
// to choose by.
std::exception_ptr serviceError(const QString& code, const QString& message = {}, QJsonObject details = {}) {
    return std::make_exception_ptr(kx::ApiException(code, message, 400, std::move(details)));
}

// `count` letters "ệ" written as e + combining circumflex + combining dot below.
QString combiningLetters(int count) {
    // Each letter takes three UTF-16 units but has to count as one, so 40 of them make a string of
    // 120 units that still fits the 40 limit.
    return u"e\u0302\u0323"_s.repeated(count);
}

TEST(ProfileLogic, CleanDisplayNameTurnsInvisiblesAndRunsIntoSingleSpaces) {
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {u"  Minh\u200BAnh \n Trần  "_s, u"Minh Anh Trần"_s},
        {u"An\u2028\u2029Bình"_s, u"An Bình"_s},
        {u"An\tBình\u00A0\u3000Chi"_s, u"An Bình Chi"_s},
        {u"An\uE000Bình"_s, u"An Bình"_s},                       // private use
        {u"An"_s + QChar(0x0378) + u"Bình"_s, u"An Bình"_s},  // unassigned
        {u"\u0007\u200E"_s, QString()},
        {u"Lê Văn"_s, u"Lê Văn"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanDisplayName(c.text), c.expected) << c.text.toStdString();
}

// The cases also fix the order of the checks. Text that is blank after cleaning asks for a name,
// then the length is judged, and the forbidden characters come last: a lone "@" reports the
// length, while "an@b" is long enough and reports the character.
TEST(ProfileLogic, LengthSkipsCombiningMarksAndBoundsTheName) {
    EXPECT_EQ(displayNameLength(combiningLetters(1)), 1);
    // The emoji is a surrogate pair, so the string holds three UTF-16 units while the expected
    // length is 2.
    EXPECT_EQ(displayNameLength(QString::fromUcs4(U"😀a")), 2) << "a code point outside the BMP counts once";
    const struct {
        QString text;
        // No value means the name is accepted.
        std::optional<QString> error;
    } cases[] = {
        {combiningLetters(1), u"Tên cần từ 2 đến 40 ký tự."_s},
        {combiningLetters(2), std::nullopt},
        {combiningLetters(40), std::nullopt},
        {combiningLetters(41), u"Tên cần từ 2 đến 40 ký tự."_s},
        {QString(40, u'a'), std::nullopt},
        {QString(41, u'a'), u"Tên cần từ 2 đến 40 ký tự."_s},
        {u"   \u200B "_s, u"Vui lòng nhập tên hiển thị."_s},
        {u"an@b"_s, u"Tên không được chứa ký tự @, <, >."_s},
        {u"<An>"_s, u"Tên không được chứa ký tự @, <, >."_s},
        {u"@"_s, u"Tên cần từ 2 đến 40 ký tự."_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validateDisplayName(c.text), c.error) << c.text.toStdString();
}

// One word gives one initial, and two or more give the first and the last, so "nguyễn văn an"
// skips "văn" and becomes "NA". A blank name falls back to the first grapheme of the trimmed
// email, and the result is empty when both are blank.
TEST(ProfileLogic, InitialsTakeGraphemesOfFirstAndLastWordElseTheEmail) {
    const struct {
        QString name;
        QString email;
        QString expected;
    } cases[] = {
        {u"nguyễn văn an"_s, u"a@b.vn"_s, u"NA"_s},
        {u"  minh  "_s, u"a@b.vn"_s, u"M"_s},
        {u"\u00EA\u0301n ơi"_s, u"a@b.vn"_s, u"\u00CA\u0301Ơ"_s},  // ế with a combining acute stays whole
        {u"   "_s, u"  zoe@b.vn"_s, u"Z"_s},
        {QString(), u"\u00EA\u0301@b.vn"_s, u"\u00CA\u0301"_s},
        {u" "_s, u" "_s, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(avatarInitials(c.name, c.email), c.expected) << c.name.toStdString();
}

// A returned user with an id is taken whole: it has no avatar here, and the current "x" is not
// carried over. An empty returned user gives the current one with just the name replaced, so its
// email and avatar survive.
TEST(ProfileLogic, UserFromProfileKeepsTheServiceUserWhenItHasAnId) {
    const kx::AppUser current{.id = "u1", .name = "Cũ", .email = "a@b.vn", .avatar = "x"};
    const kx::AppUser returned{.id = "u1", .name = "Mới từ máy chủ", .email = "a@b.vn"};
    EXPECT_EQ(userFromProfile(returned, current, "Mới"), returned);
    kx::AppUser renamed = current;
    renamed.name = "Mới";
    EXPECT_EQ(userFromProfile(kx::AppUser{}, current, "Mới"), renamed);
}

// Only INVALID_NAME shows the service's own message, trimmed and closed with a full stop if it
// lacks one; a blank message falls back to the general rule. NAME_NOT_ALLOWED and RATE_LIMITED
// ignore the message "x", and other errors get the same text as the sign-in pages.
TEST(ProfileLogic, NameErrorTexts) {
    const struct {
        std::exception_ptr error;
        QString expected;
    } cases[] = {
        {serviceError("INVALID_NAME", "  Tên quá ngắn  "), u"Tên quá ngắn."_s},
        {serviceError("INVALID_NAME", "Tên quá ngắn."), u"Tên quá ngắn."_s},
        {serviceError("INVALID_NAME", "  "), u"Tên cần từ 2 đến 40 ký tự, không chứa @, <, >."_s},
        {serviceError("NAME_NOT_ALLOWED", "x"), u"Tên có từ không phù hợp, hãy chọn tên khác."_s},
        {serviceError("RATE_LIMITED", "x", {{"retryAfterSec", 120}}),
         u"Bạn đổi tên quá nhiều lần. Thử lại sau 2 phút."_s},
        {serviceError("RATE_LIMITED", "x"), u"Bạn đổi tên quá nhiều lần. Vui lòng thử lại sau."_s},
        {serviceError("SOMETHING", "Máy chủ bận."), kx::authErrorText(serviceError("SOMETHING", "Máy chủ bận."))},
        {std::make_exception_ptr(std::runtime_error("boom")),
         kx::authErrorText(std::make_exception_ptr(std::runtime_error("boom")))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameErrorText(c.error), c.expected);
}

// A wait of 90 seconds is told as 2 minutes, so the part minute is not cut off, and without
// retryAfterSec the text names no time. INVALID_NAME has no special text here and goes through
// authErrorText.
TEST(ProfileLogic, AvatarErrorTexts) {
    const struct {
        std::exception_ptr error;
        QString expected;
    } cases[] = {
        {serviceError("FILE_TOO_LARGE"), u"Ảnh quá lớn, tối đa 2 MB."_s},
        {serviceError("UNSUPPORTED_IMAGE"), u"Chỉ nhận ảnh JPEG, PNG hoặc WebP."_s},
        {serviceError("UNSUPPORTED_MEDIA_TYPE"), u"Chỉ nhận ảnh JPEG, PNG hoặc WebP."_s},
        {serviceError("NO_FILE"), u"Chưa chọn ảnh."_s},
        {serviceError("NOT_CONFIGURED"), u"Tính năng đổi ảnh đại diện chưa sẵn sàng, vui lòng thử lại sau."_s},
        {serviceError("UPLOAD_FAILED"), u"Không tải được ảnh lên, vui lòng thử lại sau."_s},
        {serviceError("RATE_LIMITED", "x", {{"retryAfterSec", 90}}),
         u"Bạn đổi ảnh quá nhiều lần (tối đa 5 lần mỗi giờ). Thử lại sau 2 phút."_s},
        {serviceError("RATE_LIMITED"), u"Bạn đổi ảnh quá nhiều lần (tối đa 5 lần mỗi giờ). Vui lòng thử lại sau."_s},
        {serviceError("INVALID_NAME", "Tên sai."), kx::authErrorText(serviceError("INVALID_NAME", "Tên sai."))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(avatarErrorText(c.error), c.expected);
}

}  // namespace

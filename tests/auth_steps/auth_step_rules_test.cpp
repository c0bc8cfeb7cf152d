// The rules of the sign-in step screens without views: the device-limit slot rows and
// device names, and the change-password checks, refusal texts and success text.
#include "core/network/api_exception.h"
#include "features/account/security/change_password_rules.h"
#include "features/auth/device_slots.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using kx::DeviceSlotRow;
using kx::ExistingDevice;
using kx::FormErrors;

// The text is the kind's title, then " · " and one detail: the trimmed name, or the platform's
// label when the name is blank. Blank is judged after trimming, so "   " on a windows desktop
// gives "Máy tính · Windows", while "  PC nhà  " loses only its outer spaces.
TEST(DeviceDisplayName, KindTitleThenNameOrPlatform) {
    struct Case {
        QString kind, name, platform, shown;
    };
    // A platform's label depends on the kind it comes with: "windows" is labelled for a desktop
    // but not for a phone, and "tizen" reads Samsung for a TV but adds nothing to a watch, which
    // takes the phone's title.
    const std::vector<Case> cases{
        {"tv", "Phòng khách", "tizen", "TV · Phòng khách"},
        {"tv", "", "tizen", "TV · Samsung"},
        {"tv", "", "webos", "TV · LG"},
        {"tv", "", "tvos", "TV · Apple TV"},
        {"tv", "", "android", "TV"},  // no label: the title alone, never a dangling " · "
        {"desktop", "", "macos", "Máy tính · macOS"},
        {"desktop", "   ", "windows", "Máy tính · Windows"},
        {"desktop", "", "linux", "Máy tính"},
        {"desktop", "  PC nhà  ", "windows", "Máy tính · PC nhà"},
        {"phone", "", "ios", "Điện thoại"},
        {"phone", "", "windows", "Điện thoại"},
        {"phone", "iPhone của Vy", "ios", "Điện thoại · iPhone của Vy"},
        {"watch", "", "tizen", "Điện thoại"},
    };
    for (const Case& c : cases) {
        // Names the failing row by its inputs, for example "tv//tizen" when the name is empty.
        SCOPED_TRACE((c.kind + u'/' + c.name + u'/' + c.platform).toStdString());
        EXPECT_EQ(kx::deviceDisplayName(c.kind, c.name, c.platform), c.shown);
    }
}

// Words stand inside a sentence and are lower case, titles start a label; "TV" is the same word
// either way. A kind other than "tv" or "desktop", the empty one included, falls back to the
// phone.
TEST(DeviceKindWords, SentenceAndTitleAndTheHeadingKind) {
    EXPECT_EQ(kx::deviceKindWord("tv"), "TV");
    EXPECT_EQ(kx::deviceKindWord("desktop"), "máy tính");
    EXPECT_EQ(kx::deviceKindWord("phone"), "điện thoại");
    EXPECT_EQ(kx::deviceKindWord(""), "điện thoại");
    EXPECT_EQ(kx::deviceKindTitle("desktop"), "Máy tính");
    EXPECT_EQ(kx::deviceKindTitle("other"), "Điện thoại");
    // A record with nothing filled in gives "desktop" here, unlike deviceKindWord, which turns an
    // empty kind into the phone.
    EXPECT_EQ(kx::deviceLimitKind(ExistingDevice{}), "desktop") << "this device's own kind";
    EXPECT_EQ(kx::deviceLimitKind(ExistingDevice{.type = "tv"}), "tv");
}

// Three rows are expected whatever the input: the replaced slot, then the remaining kinds in the
// fixed order phone, TV, desktop.
TEST(DeviceSlotRows, ReplacedSlotFirstOthersByWhatTheServiceListed) {
    // The time is passed in rather than read from the clock, so the age in the note stays the same
    // on every run: 5 * 3600 seconds earlier reads "5 giờ trước".
    const QDateTime now = QDateTime::fromString("2026-03-01T12:00:00Z", Qt::ISODate);
    const ExistingDevice tv{.type = "tv", .name = "Phòng khách", .platform = "tizen", .lastSeenAt = now.addSecs(-5 * 3600)};
    const ExistingDevice phone{.type = "phone", .name = "", .platform = "android"};

    struct Case {
        const char* name;
        ExistingDevice existing;
        QList<ExistingDevice> devices;
        QList<DeviceSlotRow> rows;
    };
    // The notes of the other rows depend on the list. With an empty list nothing is known about
    // them, so the note only says whose slot it is; with a filled list, a listed kind is signed in
    // and an unlisted one is free. Two listed phones still make one row, and the replaced slot is
    // marked even when the list leaves it out. Without a last-seen time its note falls back to
    // "Máy cũ đang dùng chỗ này".
    const std::vector<Case> cases{
        {"TV held, a phone listed",
         tv,
         {tv, phone},
         {{"tv", "TV · Phòng khách", "Xem lần cuối 5 giờ trước", true},
          {"phone", "Điện thoại", "Đang đăng nhập, không bị ảnh hưởng", false},
          {"desktop", "Máy tính", "Chỗ còn trống", false}}},
        {"TV without a name, no list",
         {.type = "tv", .platform = "tizen"},
         {},
         {{"tv", "TV · Samsung", "Máy cũ đang dùng chỗ này", true},
          {"phone", "Điện thoại", "Chỗ của điện thoại, không bị ảnh hưởng", false},
          {"desktop", "Máy tính", "Chỗ của máy tính, không bị ảnh hưởng", false}}},
        {"computer without a name",
         {.type = "desktop", .platform = "macos"},
         {phone, {.type = "phone", .name = "Máy thứ hai"}},
         {{"desktop", "Máy tính · macOS", "Máy cũ đang dùng chỗ này", true},
          {"phone", "Điện thoại", "Đang đăng nhập, không bị ảnh hưởng", false},
          {"tv", "TV", "Chỗ còn trống", false}}},
        {"phone with a platform",
         {.type = "phone", .platform = "ios"},
         {},
         {{"phone", "Điện thoại", "Máy cũ đang dùng chỗ này", true},
          {"tv", "TV", "Chỗ của TV, không bị ảnh hưởng", false},
          {"desktop", "Máy tính", "Chỗ của máy tính, không bị ảnh hưởng", false}}},
        {"unknown kind stands for the phone slot",
         {.type = "watch"},
         {},
         {{"phone", "Điện thoại", "Máy cũ đang dùng chỗ này", true},
          {"tv", "TV", "Chỗ của TV, không bị ảnh hưởng", false},
          {"desktop", "Máy tính", "Chỗ của máy tính, không bị ảnh hưởng", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<DeviceSlotRow> rows = kx::deviceSlotRows(c.existing, c.devices, now);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].kind, c.rows[i].kind) << i;
            EXPECT_EQ(rows[i].title, c.rows[i].title) << i;
            EXPECT_EQ(rows[i].note, c.rows[i].note) << i;
            EXPECT_EQ(rows[i].replaced, c.rows[i].replaced) << i;
        }
        // Checked apart from the table, so a row added with no replaced slot, or with two, fails
        // too.
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const DeviceSlotRow& r) { return r.replaced; }), 1);
    }
}

// Builds the expected errors with fields alone, leaving message and signInAgain at their defaults.
// A key given twice keeps its last text.
FormErrors fieldErrors(std::initializer_list<std::pair<QString, QString>> fields) {
    FormErrors errors;
    for (const auto& [key, text] : fields)
        errors.fields.insert(key, text);
    return errors;
}

// A field gets one text, from the first rule it breaks, and fields are judged side by side, so an
// all-empty form reports each of them at once.
TEST(ValidateChangePassword, EachFieldItsFirstFailingRule) {
    // Both samples are long enough (15 and 14 characters) and differ from each other, so a case
    // fails only through the value it changes.
    const QString ok = QStringLiteral("matkhau-moi-456");
    const QString current = QStringLiteral("matkhau-cu-123");
    struct Case {
        const char* name;
        // No value means the form has no repeat field; an empty string means the field is there
        // but not filled in, which is an error under "confirm".
        std::optional<QString> repeated;
        QString current, next;
        FormErrors errors;
    };
    // The limits are measured differently. The current password is counted in UTF-16 code units,
    // 200 passing and 201 failing. The new one is also limited in UTF-8 bytes: 30 times U+1EBF is
    // only 30 characters but 3 bytes each, so 90 bytes against 72. The minimum of 8 applies to the
    // new password only, as "abc" in both fields leaves "current" without an error.
    const std::vector<Case> cases{
        {"all fine, no repeat field", std::nullopt, current, ok, {}},
        {"all fine with the repeat", ok, current, ok, {}},
        {"all empty", QString(), "", "",
         fieldErrors({{"current", "Vui lòng nhập mật khẩu hiện tại."},
                      {"next", "Vui lòng nhập mật khẩu."},
                      {"confirm", "Vui lòng nhập lại mật khẩu."}})},
        {"no repeat field: no confirm key at all", std::nullopt, "", "",
         fieldErrors({{"current", "Vui lòng nhập mật khẩu hiện tại."}, {"next", "Vui lòng nhập mật khẩu."}})},
        {"same as current", std::nullopt, current, current,
         fieldErrors({{"next", "Mật khẩu mới phải khác mật khẩu hiện tại."}})},
        {"same but too short: its own rule first", std::nullopt, "abc", "abc",
         fieldErrors({{"next", "Mật khẩu cần ít nhất 8 ký tự."}})},
        {"empty current never triggers sameness", std::nullopt, "", "",
         fieldErrors({{"current", "Vui lòng nhập mật khẩu hiện tại."}, {"next", "Vui lòng nhập mật khẩu."}})},
        {"current of 200 code units passes", std::nullopt, QString(200, u'a'), ok, {}},
        {"current of 201 code units", std::nullopt, QString(201, u'a'), ok,
         fieldErrors({{"current", "Mật khẩu tối đa 200 ký tự."}})},
        {"repeat differs", QStringLiteral("matkhau-khac-789"), current, ok,
         fieldErrors({{"confirm", "Mật khẩu nhập lại không khớp."}})},
        {"new password over 72 bytes", std::nullopt, current, QString(30, QChar(0x1EBF)),
         fieldErrors({{"next", "Mật khẩu quá dài (tối đa 72 byte; chữ có dấu tính 2 đến 3 byte)."}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FormErrors errors = kx::validateChangePassword(c.repeated, c.current, c.next);
        // Compares the whole map, so an unexpected extra key fails as well as a missing one.
        EXPECT_EQ(errors.fields, c.errors.fields);
        // Checks made before sending fill fields only; the message and the flag come from
        // changePasswordErrors, after an attempt.
        EXPECT_FALSE(errors.message);
        EXPECT_FALSE(errors.signInAgain);
    }
}

// Refusals tied to one input go under that field and keep the person on the form. When the outcome
// is unknown (no network, an unreadable answer, a 503), the change may have gone through, so the
// message asks for a new sign-in and the flag is set.
TEST(ChangePasswordErrors, FieldsForRefusalsMessageForTheRest) {
    const QString unknown = QStringLiteral(
        "Không rõ đã đổi mật khẩu hay chưa. Máy đã đăng xuất, hãy đăng nhập lại (thử mật khẩu mới trước).");
    // Every service error carries the same server text, so a case shows whether that text is
    // passed on, as for ACCOUNT_LOCKED, or replaced by the app's own wording.
    auto service = [](const char* code, int status = 400) {
        return std::make_exception_ptr(kx::ApiException(code, QStringLiteral("Lời máy chủ"), status));
    };
    struct Case {
        const char* name;
        std::exception_ptr error;
        QMap<QString, QString> fields;
        std::optional<QString> message;
        bool signInAgain;
    };
    // The status alone does not decide: BAD_RESPONSE counts as unknown even with 200, and the 401
    // case asks for a new sign-in while the 403 one does not.
    const std::vector<Case> cases{
        {"network failure", std::make_exception_ptr(kx::ApiException::network()), {}, unknown, true},
        {"unreadable answer", service("BAD_RESPONSE", 200), {}, unknown, true},
        {"server error", service("INTERNAL", 503), {}, unknown, true},
        {"wrong current password", service("WRONG_PASSWORD"), {{"current", "Mật khẩu hiện tại không đúng."}},
         std::nullopt, false},
        {"same password", service("SAME_PASSWORD"), {{"next", "Mật khẩu mới phải khác mật khẩu hiện tại."}},
         std::nullopt, false},
        {"too long", service("PASSWORD_TOO_LONG"),
         {{"next", "Mật khẩu quá dài (tối đa 72 byte; chữ có dấu tính 2 đến 3 byte)."}}, std::nullopt, false},
        {"changed elsewhere", service("PASSWORD_CHANGED_ELSEWHERE", 401), {},
         QStringLiteral("Mật khẩu vừa được đổi ở nơi khác. Vui lòng đăng nhập lại."), true},
        {"another service error", service("ACCOUNT_LOCKED", 403), {}, QStringLiteral("Lời máy chủ"), false},
        {"not a service error", std::make_exception_ptr(std::runtime_error("boom")), {},
         QStringLiteral("Có lỗi xảy ra, thử lại sau."), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes an exception_ptr so that errors of other types can be handed in too; the "boom" of
        // the runtime_error must not reach the person.
        const FormErrors errors = kx::changePasswordErrors(c.error);
        EXPECT_EQ(errors.fields, c.fields);
        EXPECT_EQ(errors.message, c.message);
        EXPECT_EQ(errors.signInAgain, c.signInAgain);
    }
}

// A count below zero reads like zero, so no negative number appears in the sentence.
TEST(PasswordChangedMessage, CountsOtherDevices) {
    EXPECT_EQ(kx::passwordChangedMessage(0), "Đã đổi mật khẩu. Không có thiết bị khác cần đăng xuất.");
    EXPECT_EQ(kx::passwordChangedMessage(-1), "Đã đổi mật khẩu. Không có thiết bị khác cần đăng xuất.");
    EXPECT_EQ(kx::passwordChangedMessage(3), "Đã đổi mật khẩu. Đã đăng xuất 3 thiết bị khác.");
}

// Only fields and message decide emptiness; signInAgain by itself gives the form nothing to show.
TEST(FormErrorsRecord, EmptyIgnoresTheFlag) {
    FormErrors errors;
    EXPECT_TRUE(errors.isEmpty());
    errors.signInAgain = true;
    EXPECT_TRUE(errors.isEmpty());
    // A message that is set but holds an empty string still counts, since the optional has a
    // value.
    errors.message = QString();
    EXPECT_FALSE(errors.isEmpty());
    EXPECT_EQ(fieldErrors({{"answer", "x"}}).field("answer"), "x");
    // A key without an error gives no value rather than an empty text.
    EXPECT_EQ(fieldErrors({{"answer", "x"}}).field("next"), std::nullopt);
}

}  // namespace

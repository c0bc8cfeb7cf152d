// Approving a TV's code from a signed-in device: the code field's formatting, the phases
// of the approval screen's state against the stand-in's live codes, a lookup dropped by
// "Hủy", the device-limit refusal and a double tap.
#include "features/tv_approve/approve_tv_state.h"
#include "features/tv_approve/tv_approve_text.h"
#include "features/tv_login/tv_login_text.h"
#include "qt_printers.h"
#include "tv_sign_in_fixture.h"

#include <QJsonArray>

namespace {

using devservice::DevReply;
using kx::ApproveTvState;
using kxtest::await;

const QString tvApproveLookupPath = QStringLiteral("/api/v1/tv/approve");

TEST(TvCodeInput, KeepsOnlyTheAlphabetAndAddsTheHyphen) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"abcd efg1", "ABCD-EFG"},  {"abcdefgh", "ABCD-EFGH"}, {"ABCD", "ABCD"},       {"ABCDE", "ABCD-E"},
        {"iIlLoO01", ""},           {"abcd-efgh-jk", "ABCD-EFGH"}, {"wx yz 23 45", "WXYZ-2345"},
        {"ABCD-", "ABCD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kx::formatTvCodeInput(QString::fromUtf8(c.typed)), c.shown) << c.typed;
}

TEST(TvApproveTexts, ErrorsTitlesAndTheExistingTv) {
    using kx::ApiException;
    EXPECT_EQ(kx::approveErrorMessage(ApiException::network()), "Không có kết nối mạng. Kiểm tra mạng rồi thử lại.");
    EXPECT_EQ(kx::approveErrorMessage(ApiException("CODE_EXPIRED", "  Mã đã hết hạn. ", 410)), "Mã đã hết hạn.");
    EXPECT_EQ(kx::approveErrorMessage(ApiException("X", " ", 400)), "Không xác nhận được. Thử lại sau.");

    EXPECT_EQ(kx::existingTvOf(ApiException("DEVICE_LIMIT", "", 409)), kx::ExistingTv{});
    EXPECT_EQ(kx::existingTvOf(ApiException("DEVICE_LIMIT", "", 409, {{"existingDevice", QJsonObject{{"name", " Tivi cũ "}}}})),
              kx::ExistingTv{"Tivi cũ"});
    EXPECT_EQ(kx::existingTvOf(ApiException("CODE_USED", "", 409, {{"existingDevice", QJsonObject{{"name", "x"}}}})),
              std::nullopt);
    EXPECT_EQ(kx::ExistingTv{}.label(), "TV cũ");

    EXPECT_EQ(kx::confirmTitle(std::nullopt), "Đăng nhập trên TV này?");
    EXPECT_EQ(kx::confirmTitle(kx::TvLookup{}), "Đăng nhập trên TV này?");
    EXPECT_EQ(kx::confirmTitle(kx::TvLookup{"Tivi bếp", {}}), "Duyệt đăng nhập cho Tivi bếp");
}

class TvApproveTest : public kxtest::TvSignInTest {
protected:
    void open(const QString& routeCode) {
        state.open(kx::ScreenContext(&approverView, approver.get(), nullptr), routeCode);
    }
    int approvals() const { return int(service->requestsTo(tvApproveLookupPath).size()); }
    int posts() const {
        int count = 0;
        for (const devservice::DevRequest& request : service->requestsTo(tvApproveLookupPath))
            count += request.method == "POST";
        return count;
    }

    ApproveTvState state;
};

TEST_F(TvApproveTest, TheQrAddressInTheRouteGoesStraightToConfirm) {
    const kx::TvCodeTicket ticket = askCode();
    open(kx::tvLoginQrData(service->origin(), ticket.code));
    EXPECT_EQ(state.phase(), "confirm");
    EXPECT_TRUE(state.looking());
    EXPECT_FALSE(state.approveEnabled());
    EXPECT_EQ(state.cardLines().first(), "Mã " + ticket.code + " · đang tìm TV…");
    ASSERT_TRUE(kxtest::runUntil([&] { return !state.looking(); }));
    EXPECT_EQ(state.cardTitle(), "Duyệt đăng nhập cho Tivi phòng khách");
    EXPECT_EQ(state.cardLines(), (QStringList{"Mã " + ticket.code, "TV sẽ dùng tài khoản và gói VIP của bạn, tính là 1 thiết bị."}));
    EXPECT_EQ(state.approveLabel(), "Xác nhận");
    const devservice::DevRequest lookup = service->requestsTo(tvApproveLookupPath).first();
    EXPECT_EQ(lookup.queryValue("code"), ticket.code);
    EXPECT_FALSE(lookup.header("authorization").isEmpty());

    state.approve();
    ASSERT_TRUE(kxtest::runUntil([&] { return state.phase() == "success"; }));
    EXPECT_EQ(state.cardTitle(), "Đã đăng nhập TV Tivi phòng khách");
    EXPECT_EQ(state.cardLines(), QStringList{"TV đang dùng tài khoản và gói VIP của bạn."});
}

TEST_F(TvApproveTest, CodesThatAreNoneOrUnknownStayInTheField) {
    open("xin chào");
    EXPECT_EQ(state.phase(), "input");
    EXPECT_EQ(state.inputError(), "Mã không đúng hoặc đã hết hạn");
    EXPECT_EQ(state.codeText(), "");
    EXPECT_EQ(state.editCode("ab"), "AB");
    EXPECT_EQ(state.inputError(), "");
    EXPECT_FALSE(state.canContinue());
    state.next();
    EXPECT_EQ(state.inputError(), "Mã gồm 8 ký tự, ví dụ ABCD-EFGH");

    // A well-formed code the service does not know: back to the field, the code kept.
    EXPECT_EQ(state.editCode("zzzz zzzz"), "ZZZZ-ZZZZ");
    EXPECT_TRUE(state.canContinue());
    state.next();
    EXPECT_EQ(state.phase(), "confirm");
    ASSERT_TRUE(kxtest::runUntil([&] { return state.phase() == "input"; }));
    EXPECT_EQ(state.codeText(), "ZZZZ-ZZZZ");
    EXPECT_EQ(state.inputError(), "Mã không đúng hoặc đã hết hạn");
    EXPECT_EQ(approvals(), 1);
}

TEST_F(TvApproveTest, CancelDropsTheLateLookup) {
    const kx::TvCodeTicket ticket = askCode();
    DevReply late = DevReply::json(QJsonObject{{"tv", QJsonObject{{"name", "Tivi muộn"}}}, {"currentTv", QJsonObject{{"name", "Tivi cũ"}}}});
    late.delayMs = 300;
    service->script("GET", tvApproveLookupPath, late, 1);
    open(ticket.code);
    ASSERT_TRUE(kxtest::runUntil([&] { return approvals() == 1; }));
    state.cancel();
    EXPECT_EQ(state.phase(), "input");
    EXPECT_EQ(state.codeText(), ticket.code);
    EXPECT_FALSE(state.looking());
    kxtest::runFor(600);
    EXPECT_EQ(state.phase(), "input");
    EXPECT_EQ(state.lookup(), std::nullopt);
    EXPECT_EQ(state.inputError(), "");
}

TEST_F(TvApproveTest, ALookupThatNamesTheCurrentTvReplacesIt) {
    const kx::TvCodeTicket ticket = askCode();
    service->script("GET", tvApproveLookupPath,
                    DevReply::json(QJsonObject{{"tv", QJsonObject{{"name", " Tivi mới "}}}, {"currentTv", QJsonObject{{"name", ""}}}}), 1);
    open(ticket.code);
    ASSERT_TRUE(kxtest::runUntil([&] { return !state.looking(); }));
    EXPECT_EQ(state.cardTitle(), "Duyệt đăng nhập cho Tivi mới");
    EXPECT_EQ(state.cardLines().last(), "TV đang đăng nhập (TV cũ) sẽ bị đăng xuất.");
    EXPECT_EQ(state.approveLabel(), "Thay TV và xác nhận");
    state.approve();
    ASSERT_TRUE(kxtest::runUntil([&] { return state.phase() == "success"; }));
    EXPECT_EQ(service->requestsTo(tvApproveLookupPath).last().jsonBody()["replaceDevice"], true);
}

TEST_F(TvApproveTest, DeviceLimitWithoutTheDeviceNamesTheOldTv) {
    const kx::TvCodeTicket ticket = askCode();
    service->script("POST", tvApproveLookupPath, DevReply::error(409, "DEVICE_LIMIT", "Tài khoản đã có một TV."), 1);
    open(ticket.code);
    ASSERT_TRUE(kxtest::runUntil([&] { return !state.looking(); }));
    state.approve();
    ASSERT_TRUE(kxtest::runUntil([&] { return state.phase() == "deviceLimit"; }));
    EXPECT_EQ(state.cardTitle(), "Tài khoản đã có một TV");
    EXPECT_EQ(state.cardLines(), (QStringList{"TV đang đăng nhập: TV cũ",
                                              "Mỗi tài khoản chỉ dùng được 1 TV. Thay TV này thì TV cũ bị đăng xuất."}));
    EXPECT_EQ(state.approveLabel(), "Thay TV này");
    EXPECT_EQ(service->requestsTo(tvApproveLookupPath).last().jsonBody()["replaceDevice"], false);

    state.approve();
    ASSERT_TRUE(kxtest::runUntil([&] { return state.phase() == "success"; }));
    EXPECT_EQ(service->requestsTo(tvApproveLookupPath).last().jsonBody()["replaceDevice"], true);
}

TEST_F(TvApproveTest, ASecondTapWhileBusySendsNothing) {
    const kx::TvCodeTicket ticket = askCode();
    DevReply slow = DevReply::error(410, "CODE_EXPIRED", "Mã đã hết hạn.");
    slow.delayMs = 200;
    service->script("POST", tvApproveLookupPath, slow, 1);
    open(ticket.code);
    ASSERT_TRUE(kxtest::runUntil([&] { return !state.looking(); }));
    state.approve();
    EXPECT_TRUE(state.busy());
    EXPECT_FALSE(state.approveEnabled());
    state.approve();
    state.cancel();  // disabled while busy
    ASSERT_TRUE(kxtest::runUntil([&] { return !state.busy(); }));
    EXPECT_EQ(posts(), 1);
    // Refusals other than an unknown code show on the card.
    EXPECT_EQ(state.phase(), "confirm");
    EXPECT_EQ(state.approvalError(), "Mã đã hết hạn.");
}

}  // namespace

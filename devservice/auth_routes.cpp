/*
 * Answers the routes for sign-in, registration, passwords, the security question, devices and
 * account deletion, using DevAccounts for the data. Routes that act for a signed-in user begin
 * with signedIn, which turns the bearer token into a device row and its account or gives the
 * refusal to send back. login and registerAccount instead check what the body holds, take a device
 * slot through signInDevice and answer with sessionAnswer, which issues the tokens. Sessions end
 * by removing device rows. The constructor also gives the shared AccountStore a way to find the
 * caller's record, which the destructor takes back.
 */
#include "devservice/auth_routes.h"

#include <QJsonArray>

namespace devservice {

namespace {

constexpr int authMaxWrongAnswers = 5;
constexpr qint64 authAnswerLockSeconds = 3600;
// The window in which wrong answers add up, counted from the first of them. It is separate from
// the length of the lock above, though both are an hour.
constexpr qint64 authWrongAnswerWindowSeconds = 3600;
constexpr qsizetype authMinPasswordLength = 8;
// Counted in UTF-8 bytes, while the minimum above counts characters of the string: 40 times "đ" is
// 80 bytes and too long.
constexpr qsizetype authMaxPasswordBytes = 72;
constexpr qsizetype authMinAnswerLength = 3;
constexpr qsizetype authMaxAnswerLength = 200;
constexpr qsizetype authMinQuestionLength = 5;
constexpr qsizetype authMaxQuestionLength = 200;
constexpr qsizetype authMaxNameLength = 50;
constexpr qint64 authDeletionGraceDays = 30;
// Counted in Unicode code points, see authDeviceName.
constexpr qsizetype authMaxDeviceNameLength = 60;

// A missing key and a value of another type both give an empty string, so the handlers treat them
// alike.
QString authBodyText(const QJsonObject& body, const char* key) {
    return body.value(QLatin1String(key)).toString();
}

// "Bearer access-3" gives "access-3". The result is empty when the header is missing or begins
// otherwise; the prefix is compared with its letter case.
QByteArray authBearerOf(const DevRequest& request) {
    const QByteArray header = request.header("authorization");
    const QByteArray prefix = "Bearer ";
    return header.startsWith(prefix) ? header.mid(prefix.size()) : QByteArray();
}

DevReply authOk() {
    return DevReply::json(QJsonObject{{QStringLiteral("ok"), true}});
}

DevReply authInvalidInput() {
    return DevReply::error(400, QStringLiteral("INVALID_INPUT"), QStringLiteral("Thông tin chưa hợp lệ, kiểm tra lại các ô."));
}

// One answer for an unknown e-mail and for a wrong password, so the reply does not tell which it
// was.
DevReply authWrongCredentials() {
    return DevReply::error(401, QStringLiteral("INVALID_CREDENTIALS"), QStringLiteral("Email hoặc mật khẩu không đúng."));
}

// Status 400 and not 401: the caller's token was accepted, only the password typed again is wrong.
DevReply authWrongPassword() {
    return DevReply::error(400, QStringLiteral("WRONG_PASSWORD"), QStringLiteral("Mật khẩu hiện tại không đúng."));
}

// The refusal of a new password, or none.
std::optional<DevReply> authNewPasswordRefusal(const QString& password) {
    // Checked on bytes before the character count: 30 times "ế" is only 30 characters but 90
    // bytes, and is refused.
    if (password.toUtf8().size() > authMaxPasswordBytes)
        return DevReply::error(400, QStringLiteral("PASSWORD_TOO_LONG"),
                               QStringLiteral("Mật khẩu quá dài (tối đa 72 byte; chữ có dấu tính 2 đến 3 byte)."));
    if (password.size() < authMinPasswordLength)
        return DevReply::error(400, QStringLiteral("INVALID_INPUT"), QStringLiteral("Mật khẩu cần ít nhất 8 ký tự."));
    return std::nullopt;
}

// The refusal of a security question and answer, or none.
std::optional<DevReply> authQuestionRefusal(const QString& question, const QString& answer) {
    // The upper limit holds for the answer as typed, the lower one for its normalised form, since
    // that is what gets hashed. "  ab " is cut to 2 characters and refused, while "á  b" becomes
    // "a b" with 3 and passes.
    const qsizetype length = question.trimmed().size();
    if (length < authMinQuestionLength || length > authMaxQuestionLength || answer.size() > authMaxAnswerLength)
        return authInvalidInput();
    if (devNormalizedAnswer(answer).size() < authMinAnswerLength)
        return DevReply::error(400, QStringLiteral("ANSWER_TOO_SHORT"), QStringLiteral("Câu trả lời cần ít nhất 3 ký tự."));
    return std::nullopt;
}

// A device name as the service stores it: white space runs made one space, trimmed;
// none when empty, over 60 characters, or holding control, invisible or direction marks
// or angle brackets.
std::optional<QString> authDeviceName(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    // Tabs and line breaks turn into spaces here, so they are accepted as white space and do not
    // reach the control character test below.
    const QString name = value.toString().simplified();
    // Code points make an emoji outside the basic plane count as one character; the string's own
    // size would count it as two.
    const QList<uint> points = name.toUcs4();
    if (points.isEmpty() || points.size() > authMaxDeviceNameLength)
        return std::nullopt;
    for (const uint c : points) {
        // The range from 0x200B to 0x200F includes the zero-width joiner, so an emoji built from
        // several joined ones is refused as well.
        if (c <= 0x1F || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
            (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF || c == '<' || c == '>')
            return std::nullopt;
    }
    return name;
}

bool authLooksLikeEmail(const QString& email) {
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    return at > 0 && email.indexOf(QLatin1Char('.'), at) > at + 1 && !email.endsWith(QLatin1Char('.')) &&
           !email.contains(QLatin1Char(' '));
}

}  // namespace

DevAuth::DevAuth(DevService& service) : m_users(service.accountStore()), m_accounts(service) {
    // The account routes change the record of the account a token belongs to.
    m_users->callerRecord = [this](const DevRequest& request) -> QJsonObject* {
        // The result is null as soon as one step fails: no bearer token, no row with that token,
        // or no account for the row.
        const QByteArray token = authBearerOf(request);
        DevDeviceRow* row = token.isEmpty() ? nullptr : m_accounts.rowByAccessToken(QString::fromUtf8(token));
        DevAccount* account = row ? m_accounts.byId(row->accountId) : nullptr;
        return account ? &m_accounts.userRecord(*account) : nullptr;
    };
    // Ties a path to a member function. The stored lambda keeps this pointer, so the object must
    // live as long as the service may call its routes.
    const auto on = [this, &service](const QByteArray& method, const char* path, DevReply (DevAuth::*handler)(const DevRequest&)) {
        service.route(method, QString::fromLatin1(path),
                      [this, handler](const DevRequest& request) { return (this->*handler)(request); });
    };
    on("POST", "/api/v1/auth/login", &DevAuth::login);
    on("POST", "/api/v1/auth/register", &DevAuth::registerAccount);
    on("POST", "/api/v1/auth/logout", &DevAuth::logout);
    on("POST", "/api/v1/auth/forgot/question", &DevAuth::forgotQuestion);
    on("POST", "/api/v1/auth/forgot/reset", &DevAuth::forgotReset);
    on("POST", "/api/v1/auth/change-password", &DevAuth::changePassword);
    on("POST", "/api/v1/auth/refresh", &DevAuth::refresh);
    on("GET", "/api/v1/auth/me", &DevAuth::authMe);
    on("GET", "/api/v1/me", &DevAuth::profileProbe);
    on("GET", "/api/v1/auth/security-question", &DevAuth::securityQuestion);
    on("PUT", "/api/v1/auth/security-question", &DevAuth::setSecurityQuestion);
    // Registered without the helper because suggestedQuestions is a const member, and a pointer to
    // it does not convert to the non-const kind the helper takes.
    service.route("GET", QStringLiteral("/api/v1/auth/suggested-questions"),
                  [this](const DevRequest& request) { return suggestedQuestions(request); });
    on("GET", "/api/v1/auth/devices", &DevAuth::devices);
    on("DELETE", "/api/v1/auth/devices/<id>", &DevAuth::removeDevice);
    on("POST", "/api/v1/me/delete-request", &DevAuth::requestDeletion);
    on("PATCH", "/api/v1/auth/devices/<id>", &DevAuth::renameDevice);
    on("DELETE", "/api/v1/me/delete-request", &DevAuth::cancelDeletion);
}

// The store is shared and may outlive this object, while the function holds a pointer to it.
// Clearing it keeps the store from calling into a destroyed object.
DevAuth::~DevAuth() {
    m_users->callerRecord = nullptr;
}

// Opens a session on the sample account directly, without a password or the device limit. The
// device id is fixed, so repeated calls reuse one row, and each call replaces the pair of the one
// before.
DevAuth::Pair DevAuth::issue() {
    DevAccount* account = m_accounts.sampleAccount();
    if (!account)
        throw std::logic_error("the sample data holds no account to sign in");
    const DevDeviceInfo device{QStringLiteral("device-1"), QStringLiteral("desktop"), QStringLiteral("macos"),
                               QStringLiteral("Máy thử"), QStringLiteral("0.1.0")};
    return m_accounts.issue(m_accounts.rowFor(*account, device));
}

// Marks the row and leaves the times in the pair as they are. Nothing happens when there is no
// current pair or no row holds its access token any more. The next issue on the row clears the
// mark, so a refresh brings the session back.
void DevAuth::expireAccessToken() {
    if (!current())
        return;
    if (DevDeviceRow* row = m_accounts.rowByAccessToken(current()->accessToken))
        row->accessExpired = true;
}

bool DevAuth::passwordMatches(const QString& email, const QString& password) {
    const DevAccount* account = m_accounts.find(email);
    return account && devSecretMatches(account->passwordHash, password);
}

// No value means the request may go on and caller is filled in; otherwise the reply is the refusal
// to send. Use caller only in the first case, as it can be partly filled before a refusal. A token
// whose row was removed or whose pair was replaced is no longer found, so a signed-out device gets
// TOKEN_EXPIRED here and learns of SESSION_REVOKED when it tries to refresh.
std::optional<DevReply> DevAuth::signedIn(const DevRequest& request, Caller& caller) {
    const QByteArray token = authBearerOf(request);
    if (token.isEmpty())
        return DevReply::error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Bạn cần đăng nhập."));
    DevDeviceRow* row = m_accounts.rowByAccessToken(QString::fromUtf8(token));
    if (!row || row->accessExpired)
        return DevReply::error(401, QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("Phiên đăng nhập đã hết hạn."));
    caller.row = row;
    caller.account = m_accounts.byId(row->accountId);
    if (!caller.account)
        return DevReply::error(401, QStringLiteral("SESSION_REVOKED"),
                               QStringLiteral("Phiên đăng nhập đã kết thúc. Vui lòng đăng nhập lại."));
    if (caller.account->locked)
        return DevReply::error(403, QStringLiteral("ACCOUNT_LOCKED"), QStringLiteral("Tài khoản đã bị khóa."));
    // Reached only after all checks, so a refused request does not count as a sign of life from
    // the device.
    row->lastSeenAt = QDateTime::currentDateTimeUtc();
    return std::nullopt;
}

// Issues a new pair each time, so a call ends the row's earlier tokens. The row must already
// belong to the account.
QJsonObject DevAuth::sessionAnswer(DevAccount& account, DevDeviceRow& row) {
    QJsonObject answer = m_accounts.issue(row).toJson();
    answer.insert(QStringLiteral("device"), QJsonObject{{QStringLiteral("id"), row.id},
                                                        {QStringLiteral("type"), row.type},
                                                        {QStringLiteral("name"), row.name}});
    answer.insert(QStringLiteral("user"), m_accounts.userJson(account));
    answer.insert(QStringLiteral("vip"), m_accounts.vipJson(account));
    answer.insert(QStringLiteral("needsSecurityQuestion"), account.question.isEmpty());
    answer.insert(QStringLiteral("mustChangePassword"), account.mustChangePassword);
    return answer;
}

// On success signedInRow points to the device's row; on a refusal it is left alone and no row has
// changed. Example: with phone A signed in, phone B gets a 409 unless replace is set, and then A's
// row goes and B gets its own. A TV signs in beside either of them.
std::optional<DevReply> DevAuth::signInDevice(DevAccount& account, const DevDeviceInfo& device, bool replace,
                                              DevDeviceRow*& signedInRow) {
    // One device of each kind: another device of this kind holds the slot.
    DevDeviceRow* holder = nullptr;
    for (DevDeviceRow* row : m_accounts.rowsOf(account.id)) {
        // The device's own row is passed over, so a device that signs in again is not stopped by
        // itself.
        if (row->type == device.type && row->deviceId != device.deviceId)
            holder = row;
    }
    if (holder && !replace) {
        // The refusal lists the account's devices of every kind, with the one in the way named
        // separately as existingDevice.
        QJsonArray signedInDevices;
        for (const DevDeviceRow* row : m_accounts.rowsOf(account.id))
            signedInDevices.append(row->toLimitJson());
        return DevReply::error(409, QStringLiteral("DEVICE_LIMIT"),
                               QStringLiteral("Tài khoản đã đăng nhập trên một thiết bị cùng loại."),
                               {{QStringLiteral("existingDevice"), holder->toLimitJson()},
                                {QStringLiteral("devices"), signedInDevices}});
    }
    if (holder)
        m_accounts.removeRow(holder->id);  // the old device is signed out
    signedInRow = &m_accounts.rowFor(account, device);
    return std::nullopt;
}

// Removes the rows of the account except keepRowId; an empty id is passed to keep none. The count
// is added to what ended already holds, so the caller starts it at 0, or passes null when it is
// not wanted.
void DevAuth::endSessionsOf(const QString& accountId, const QString& keepRowId, int* ended) {
    for (const DevDeviceRow* row : m_accounts.rowsOf(accountId)) {
        if (row->id == keepRowId)
            continue;
        // Copied because the removal destroys the row and the string inside it.
        const QString id = row->id;
        m_accounts.removeRow(id);
        if (ended)
            ++*ended;
    }
}

// The password comes first, so a lock or a pending deletion is told only to someone who knows it.
// The device is looked at last, and no row is added or removed until the earlier checks have
// passed.
DevReply DevAuth::login(const DevRequest& request) {
    const QJsonObject body = request.jsonBody();
    const QString password = authBodyText(body, "password");
    DevAccount* account = m_accounts.find(authBodyText(body, "email"));
    if (!account || !devSecretMatches(account->passwordHash, password))
        return authWrongCredentials();
    if (account->locked)
        return DevReply::error(403, QStringLiteral("ACCOUNT_LOCKED"),
                               QStringLiteral("Tài khoản đã bị khóa. Liên hệ hỗ trợ để biết thêm."));
    // The session cannot be opened until cancelDeletion has cleared the date.
    if (account->deletionScheduledAt)
        return DevReply::error(
            403, QStringLiteral("ACCOUNT_DELETION_PENDING"), QStringLiteral("Tài khoản đang chờ xóa."),
            {{QStringLiteral("deletion"), QJsonObject{{QStringLiteral("scheduledAt"), isoUtc(*account->deletionScheduledAt)}}}});
    const std::optional<DevDeviceInfo> device = DevDeviceInfo::fromJson(body.value(QLatin1String("device")));
    if (!device)
        return authInvalidInput();
    DevDeviceRow* row = nullptr;
    // A request without replaceDevice reads as false, so another device is signed out only when
    // the client asks for it.
    if (std::optional<DevReply> refusal =
            signInDevice(*account, *device, body.value(QLatin1String("replaceDevice")).toBool(), row))
        return *refusal;
    return DevReply::json(sessionAnswer(*account, *row));
}

// All checks run before the account is added, so a refused registration leaves nothing behind.
// Name, e-mail and question are trimmed; the password is taken as typed, because its spaces count.
DevReply DevAuth::registerAccount(const DevRequest& request) {
    const QJsonObject body = request.jsonBody();
    const QString name = authBodyText(body, "name").trimmed();
    const QString email = authBodyText(body, "email").trimmed();
    const QString password = authBodyText(body, "password");
    const QString question = authBodyText(body, "question").trimmed();
    const QString answer = authBodyText(body, "answer");
    const std::optional<DevDeviceInfo> device = DevDeviceInfo::fromJson(body.value(QLatin1String("device")));
    if (name.isEmpty() || name.size() > authMaxNameLength || !authLooksLikeEmail(email) || !device)
        return authInvalidInput();
    // find ignores letter case, so an address that differs only in case is taken too.
    if (m_accounts.find(email))
        return DevReply::error(409, QStringLiteral("EMAIL_TAKEN"),
                               QStringLiteral("Email này đã được dùng cho một tài khoản khác."));
    if (std::optional<DevReply> refusal = authNewPasswordRefusal(password))
        return *refusal;
    if (std::optional<DevReply> refusal = authQuestionRefusal(question, answer))
        return *refusal;

    DevAccount fresh;
    fresh.email = email;
    fresh.name = name;
    fresh.passwordHash = devSecretHash(password);
    fresh.question = question;
    // Normalised before hashing because forgotReset normalises the answer it checks; hashing the
    // raw text would make "Hà Nội" fail against itself.
    fresh.answerHash = devSecretHash(devNormalizedAnswer(answer));
    fresh.questionUpdatedAt = QDateTime::currentDateTimeUtc();
    DevAccount& account = m_accounts.add(std::move(fresh));
    DevDeviceRow* row = nullptr;
    // A fresh account has no other device to replace, so replace is false.
    if (std::optional<DevReply> refusal = signInDevice(account, *device, false, row))
        return *refusal;
    return DevReply::json(sessionAnswer(account, *row), 201);
}

// Ends only the session of the calling device; the account's other rows keep theirs.
DevReply DevAuth::logout(const DevRequest& request) {
    Caller caller;
    if (std::optional<DevReply> refusal = signedIn(request, caller))
        return *refusal;
    m_accounts.removeRow(caller.row->id);
    return authOk();
}

// An unknown account and one without a question get the same 404, so the reply does not tell them
// apart.
DevReply DevAuth::forgotQuestion(const DevRequest& request) {
    const DevAccount* account = m_accounts.find(authBodyText(request.jsonBody(), "email"));
    if (!account || account->question.isEmpty())
        return DevReply::error(404, QStringLiteral("NOT_FOUND"),
                               QStringLiteral("Không tìm thấy tài khoản hoặc tài khoản chưa đặt câu hỏi bí mật."));
    return DevReply::json(QJsonObject{{QStringLiteral("question"), account->question},
                                      {QStringLiteral("hint"), QStringLiteral("Câu trả lời không phân biệt hoa thường và dấu.")}});
}

// The lock is tested before the answer, so even the right answer is refused while it lasts. The
// new password is checked after the answer: a password that breaks the rules changes nothing, and
// the client sends the answer again with a better one.
DevReply DevAuth::forgotReset(const DevRequest& request) {
    const QJsonObject body = request.jsonBody();
    DevAccount* account = m_accounts.find(authBodyText(body, "email"));
    if (!account || account->question.isEmpty())
        return DevReply::error(404, QStringLiteral("NOT_FOUND"),
                               QStringLiteral("Không tìm thấy tài khoản hoặc tài khoản chưa đặt câu hỏi bí mật."));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (account->answerLockedUntil.isValid() && account->answerLockedUntil > now) {
        // secsTo drops the part of a second, so one is added to let a client that waits this long
        // find the lock over: 59.4 seconds left gives 59 + 1 = 60.
        const qint64 wait = now.secsTo(account->answerLockedUntil) + 1;
        return DevReply::error(429, QStringLiteral("ANSWER_LOCKED"),
                               QStringLiteral("Bạn đã trả lời sai quá nhiều lần. Vui lòng thử lại sau."),
                               {{QStringLiteral("retryAfterSec"), wait}});
    }
    if (!devSecretMatches(account->answerHash, devNormalizedAnswer(authBodyText(body, "answer")))) {
        // The window starts at the first wrong answer and does not move with later ones. After a
        // wrong answer at 10:00, one at 10:59 adds to the count, while one at 11:01 starts again
        // from 1.
        if (!account->firstWrongAnswerAt.isValid() ||
            account->firstWrongAnswerAt.secsTo(now) > authWrongAnswerWindowSeconds) {
            account->firstWrongAnswerAt = now;
            account->wrongAnswers = 0;
        }
        // The fifth wrong answer sets the lock but is itself still answered with WRONG_ANSWER; the
        // 429 begins with the next request. The count goes back to 0, so five more tries are open
        // once the lock has ended.
        if (++account->wrongAnswers >= authMaxWrongAnswers) {
            account->answerLockedUntil = now.addSecs(authAnswerLockSeconds);
            account->wrongAnswers = 0;
            account->firstWrongAnswerAt = QDateTime();
        }
        return DevReply::error(400, QStringLiteral("WRONG_ANSWER"), QStringLiteral("Câu trả lời không đúng."));
    }
    const QString newPassword = authBodyText(body, "newPassword");
    if (std::optional<DevReply> refusal = authNewPasswordRefusal(newPassword))
        return *refusal;
    account->passwordHash = devSecretHash(newPassword);
    // The user has just chosen this password, so the demand to change it is met.
    account->mustChangePassword = false;
    account->wrongAnswers = 0;
    account->firstWrongAnswerAt = QDateTime();
    // A reset ends every session of the account.
    endSessionsOf(account->id, QString());
    return authOk();
}

DevReply DevAuth::changePassword(const DevRequest& request) {
    // The checks run inside a lambda so that each way out, refusals included, passes the line that
    // sets the delay.
    DevReply reply = [&] {
        Caller caller;
        if (std::optional<DevReply> refusal = signedIn(request, caller))
            return *refusal;
        const QJsonObject body = request.jsonBody();
        const QString current = authBodyText(body, "currentPassword");
        const QString next = authBodyText(body, "newPassword");
        if (!devSecretMatches(caller.account->passwordHash, current))
            return authWrongPassword();
        // Compared as plain text, which is possible because the current password has just been
        // confirmed against its hash.
        if (next == current)
            return DevReply::error(400, QStringLiteral("SAME_PASSWORD"),
                                   QStringLiteral("Mật khẩu mới phải khác mật khẩu hiện tại."));
        if (std::optional<DevReply> refusal = authNewPasswordRefusal(next))
            return *refusal;
        caller.account->passwordHash = devSecretHash(next);
        caller.account->mustChangePassword = false;
        int others = 0;
        // The caller's row is kept and the others go: with three rows on the account the answer
        // reports 2. Rows without a session count too.
        endSessionsOf(caller.account->id, caller.row->id, &others);
        // The caller's own tokens are replaced as well, so the client has to go on with the pair
        // in this answer.
        QJsonObject answer = m_accounts.issue(*caller.row).toJson();
        answer.insert(QStringLiteral("otherDevicesSignedOut"), others);
        return DevReply::json(answer);
    }();
    reply.delayMs = static_cast<int>(changePasswordDelay.count());
    return reply;
}

// Asks for no access token, as it has to work once that has expired. A refresh token works once:
// issue replaces the pair, and sending the old token again finds no row and gets SESSION_REVOKED.
// m_refreshCalls counts every call, m_refreshesIssued only those that gave a new pair.
DevReply DevAuth::refresh(const DevRequest& request) {
    ++m_refreshCalls;
    const QJsonObject body = request.jsonBody();
    const QString refreshToken = authBodyText(body, "refreshToken");
    DevReply reply;
    DevDeviceRow* row = refreshToken.isEmpty() ? nullptr : m_accounts.rowByRefreshToken(refreshToken);
    if (refreshToken.isEmpty() || authBodyText(body, "deviceId").isEmpty()) {
        reply = DevReply::error(400, QStringLiteral("VALIDATION_ERROR"), QStringLiteral("Thiếu mã làm mới hoặc mã thiết bị."));
    } else if (!row) {
        reply = DevReply::error(401, QStringLiteral("SESSION_REVOKED"),
                                QStringLiteral("Phiên đăng nhập đã kết thúc. Vui lòng đăng nhập lại."));
    } else {
        ++m_refreshesIssued;
        reply = DevReply::json(m_accounts.issue(*row).toJson());
    }
    // Set after the branches, so refusals are held back as long as successes.
    reply.delayMs = static_cast<int>(refreshDelay.count());
    return reply;
}

// Gives the same user and VIP data as a sign-in but issues no tokens, so the caller's pair stays
// valid.
DevReply DevAuth::authMe(const DevRequest& request) {
    Caller caller;
    if (std::optional<DevReply> refusal = signedIn(request, caller))
        return *refusal;
    return DevReply::json(QJsonObject{
        {QStringLiteral("user"), m_accounts.userJson(*caller.account)},
        {QStringLiteral("vip"), m_accounts.vipJson(*caller.account)},
        {QStringLiteral("needsSecurityQuestion"), caller.account->question.isEmpty()},
        {QStringLiteral("mustChangePassword"), caller.account->mustChangePassword},
        {QStringLiteral("device"), QJsonObject{{QStringLiteral("id"), caller.row->id},
                                               {QStringLiteral("type"), caller.row->type},
                                               {QStringLiteral("name"), caller.row->name},
                                               {QStringLiteral("platform"), caller.row->platform}}}});
}

// A small authorised route the token tests call many times.
DevReply DevAuth::profileProbe(const DevRequest& request) {
    Caller caller;
    if (std::optional<DevReply> refusal = signedIn(request, caller))
        return *refusal;
    // The name is read from the shared user record, the e-mail from the account.
    return DevReply::json(QJsonObject{{QStringLiteral("id"), 1},
                                      {QStringLiteral("name"), m_accounts.userJson(*caller.account).value(QLatin1String("name"))},
                                      {QStringLiteral("email"), caller.account->email}});
}

DevReply DevAuth::securityQuestion(const DevRequest& request) {
    Caller caller;
    if (std::optional<DevReply> refusal = signedIn(request, caller))
        return *refusal;
    const DevAccount& account = *caller.account;
    // Question and date are null together when no question is set. The question decides for both,
    // because load gives each account a date even when it has no question.
    return DevReply::json(QJsonObject{
        {QStringLiteral("question"), account.question.isEmpty() ? QJsonValue::Null : QJsonValue(account.question)},
        {QStringLiteral("suggestions"), QJsonArray::fromStringList(m_accounts.suggestedQuestions())},
        {QStringLiteral("updatedAt"),
         account.question.isEmpty() ? QJsonValue::Null : QJsonValue(isoUtc(account.questionUpdatedAt))}});
}

// Asks for the password again on top of the token, so an open session alone is not enough to
// change the way a password is reset. Sessions are left as they are.
DevReply DevAuth::setSecurityQuestion(const DevRequest& request) {
    Caller caller;
    if (std::optional<DevReply> refusal = signedIn(request, caller))
        return *refusal;
    const QJsonObject body = request.jsonBody();
    if (!devSecretMatches(caller.account->passwordHash, authBodyText(body, "currentPassword")))
        return authWrongPassword();
    const QString question = authBodyText(body, "question").trimmed();
    const QString answer = authBodyText(body, "answer");
    if (std::optional<DevReply> refusal = authQuestionRefusal(question, answer))
        return *refusal;
    caller.account->question = question;
    // Question and answer hash are replaced together, after the checks, so a refusal leaves the
    // old pair working.
    caller.account->answerHash = devSecretHash(devNormalizedAnswer(answer));
    caller.account->questionUpdatedAt = QDateTime::currentDateTimeUtc();
    return DevReply::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("question"), question}});
}

// Needs no token, as registerAccount takes a question before the user has one.
DevReply DevAuth::suggestedQuestions(const DevRequest&) const {
    return DevReply::json(
        QJsonObject{{QStringLiteral("questions"), QJsonArray::fromStringList(m_accounts.suggestedQuestions())}});
}

DevReply DevAuth::devices(const DevRequest& request) {
    Caller caller;
    if (std::optional<DevReply> refusal = signedIn(request, caller))
        return *refusal;
    QJsonArray rows;
    // Both pointers lead into the same list of rows, so comparing them is enough to mark the
    // calling device.
    for (const DevDeviceRow* row : m_accounts.rowsOf(caller.account->id))
        rows.append(row->toJson(row == caller.row));
    return DevReply::json(QJsonObject{{QStringLiteral("devices"), rows}});
}

// Looks only among the caller's own devices. Giving the id of the calling device is allowed and
// has the effect of a logout.
DevReply DevAuth::removeDevice(const DevRequest& request) {
    Caller caller;
    if (std::optional<DevReply> refusal = signedIn(request, caller))
        return *refusal;
    const DevDeviceRow* row = m_accounts.rowById(caller.account->id, request.params.value(QStringLiteral("id")));
    if (!row)
        return DevReply::error(404, QStringLiteral("DEVICE_NOT_FOUND"), QStringLiteral("Không tìm thấy thiết bị"));
    // A copy, since the row and its id are gone once removeRow has run.
    const QString id = row->id;
    m_accounts.removeRow(id);
    return authOk();
}

// The password is checked before the administrator refusal, and nothing is changed until both have
// passed. Afterwards login refuses the account, and cancelDeletion is the way back.
DevReply DevAuth::requestDeletion(const DevRequest& request) {
    // The lambda lets one line below set the delay for refusals and success alike.
    DevReply reply = [&] {
        Caller caller;
        if (std::optional<DevReply> refusal = signedIn(request, caller))
            return *refusal;
        DevAccount& account = *caller.account;
        if (!devSecretMatches(account.passwordHash, authBodyText(request.jsonBody(), "password")))
            return DevReply::error(400, QStringLiteral("WRONG_PASSWORD"), QStringLiteral("Mật khẩu không đúng."));
        if (account.admin)
            return DevReply::error(403, QStringLiteral("ADMIN_ACCOUNT"),
                                   QStringLiteral("Tài khoản quản trị không xóa được."));
        const QDateTime scheduledAt = QDateTime::currentDateTimeUtc().addDays(authDeletionGraceDays);
        account.deletionScheduledAt = scheduledAt;
        // Every device of the account signs out, this one too.
        endSessionsOf(account.id, QString());
        return DevReply::json(QJsonObject{{QStringLiteral("scheduledAt"), isoUtc(scheduledAt)},
                                          {QStringLiteral("graceDays"), authDeletionGraceDays}});
    }();
    reply.delayMs = static_cast<int>(deleteRequestDelay.count());
    return reply;
}

DevReply DevAuth::renameDevice(const DevRequest& request) {
    Caller caller;
    if (std::optional<DevReply> refusal = signedIn(request, caller))
        return *refusal;
    // Tested before the device is looked up, so such an account gets the plain-text 405 whatever
    // id it names.
    if (caller.account->deviceRenameUnsupported)
        return DevReply::raw(405, "text/plain", "Method Not Allowed");
    DevDeviceRow* row = m_accounts.rowById(caller.account->id, request.params.value(QStringLiteral("id")));
    if (!row)
        return DevReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Không tìm thấy thiết bị"));
    // A missing device is reported before a bad name, and a refused name leaves the old one in
    // place.
    const std::optional<QString> name = authDeviceName(request.jsonBody().value(QLatin1String("name")));
    if (!name)
        return authInvalidInput();
    // Kept until the device signs in again, when rowFor writes the name sent with that sign-in.
    row->name = *name;
    return DevReply::json(QJsonObject{{QStringLiteral("device"), row->toJson(row == caller.row)}});
}

// Identifies the account by e-mail and password, not by token, because requestDeletion has ended
// all its sessions and login refuses to open one.
DevReply DevAuth::cancelDeletion(const DevRequest& request) {
    const QJsonObject body = request.jsonBody();
    DevAccount* account = m_accounts.find(authBodyText(body, "email"));
    if (!account || !devSecretMatches(account->passwordHash, authBodyText(body, "password")))
        return authWrongCredentials();
    // Told only after the password has matched, so others cannot learn whether a deletion is
    // pending.
    if (!account->deletionScheduledAt)
        return DevReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Tài khoản không có yêu cầu xóa nào."));
    // Makes login possible again. The removed device rows do not come back, so each device has to
    // sign in anew.
    account->deletionScheduledAt.reset();
    return authOk();
}

}  // namespace devservice

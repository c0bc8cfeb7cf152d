#include "devservice/tv_routes.h"

#include "devservice/auth_routes.h"
#include "devservice/route_support.h"

#include <QJsonArray>
#include <QRandomGenerator>

#include <map>

namespace devservice {

namespace {

const QString tvCodeAlphabet = QStringLiteral("23456789ABCDEFGHJKMNPQRSTUVWXYZ");

// The live TV sign-in attached to each service, if any.
std::map<const DevService*, DevTvLogin*>& tvLiveLogins() {
    static std::map<const DevService*, DevTvLogin*> logins;
    return logins;
}

DevTvLogin* tvLiveLoginOf(const DevService* service) {
    const auto found = tvLiveLogins().find(service);
    return found == tvLiveLogins().end() ? nullptr : found->second;
}

DevReply tvUnknownCode() {
    return DevReply::error(404, QStringLiteral("CODE_NOT_FOUND"), QStringLiteral("Mã không đúng hoặc đã hết hạn"));
}

DevReply tvNoLiveLogin() {
    return DevReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Không tìm thấy."));
}

// The written form of what a user sent: letters upper-cased, blanks and "-" dropped, the
// hyphen after the fourth character; empty when it is no code.
QString tvWrittenCode(const QString& text) {
    QString kept;
    for (const QChar c : text.toUpper()) {
        if (c == u'-' || c.isSpace())
            continue;
        if (!tvCodeAlphabet.contains(c))
            return {};
        kept += c;
    }
    return kept.size() == 8 ? kept.left(4) + u'-' + kept.mid(4) : QString();
}

QString tvRandomText(const QString& alphabet, int length) {
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet[QRandomGenerator::system()->bounded(int(alphabet.size()))];
    return text;
}

QByteArray tvBearerOf(const DevRequest& request) {
    const QByteArray header = request.header("authorization");
    const QByteArray prefix = "Bearer ";
    return header.startsWith(prefix) ? header.mid(prefix.size()) : QByteArray();
}

// The account of the request's bearer token, or the refusal.
std::optional<DevReply> tvCaller(DevAuth& auth, const DevRequest& request, DevAccount*& account) {
    const QByteArray token = tvBearerOf(request);
    if (token.isEmpty())
        return DevReply::error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Bạn cần đăng nhập."));
    DevDeviceRow* row = auth.accounts().rowByAccessToken(QString::fromUtf8(token));
    if (!row || row->accessExpired)
        return DevReply::error(401, QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("Phiên đăng nhập đã hết hạn."));
    account = auth.accounts().byId(row->accountId);
    if (!account)
        return DevReply::error(401, QStringLiteral("SESSION_REVOKED"),
                               QStringLiteral("Phiên đăng nhập đã kết thúc. Vui lòng đăng nhập lại."));
    return std::nullopt;
}

// The account's TV other than the one with `deviceId`, if any.
DevDeviceRow* tvOtherTvOf(DevAuth& auth, const QString& accountId, const QString& deviceId) {
    for (DevDeviceRow* row : auth.accounts().rowsOf(accountId)) {
        if (row->type == QLatin1String("tv") && row->deviceId != deviceId)
            return row;
    }
    return nullptr;
}

const QJsonObject* tvSampleEntry(const DevService& service, const QString& code, QJsonObject& holder) {
    const QJsonArray codes = service.data(QStringLiteral("tv")).object().value(QLatin1String("codes")).toArray();
    for (const QJsonValue entry : codes) {
        if (entry[QLatin1String("code")].toString() == code) {
            holder = entry.toObject();
            return &holder;
        }
    }
    return nullptr;
}

}  // namespace

void addTvRoutes(DevService& service) {
    DevService* s = &service;
    service.route("POST", QStringLiteral("/api/v1/tv/code"), [s](const DevRequest& request) {
        DevTvLogin* live = tvLiveLoginOf(s);
        return live ? live->create(request) : tvNoLiveLogin();
    });
    service.route("GET", QStringLiteral("/api/v1/tv/code/<code>"), [s](const DevRequest& request) {
        DevTvLogin* live = tvLiveLoginOf(s);
        return live ? live->poll(request) : tvNoLiveLogin();
    });
    service.route("GET", QStringLiteral("/api/v1/tv/approve"), [s](const DevRequest& request) {
        if (DevTvLogin* live = tvLiveLoginOf(s))
            return live->lookup(request);
        if (!hasBearer(request))
            return unauthorized();
        QJsonObject holder;
        const QString code = tvWrittenCode(request.queryValue(QStringLiteral("code")));
        if (const QJsonObject* entry = tvSampleEntry(*s, code, holder))
            return DevReply::json(QJsonObject{{QStringLiteral("tv"), entry->value(QLatin1String("tv"))},
                                              {QStringLiteral("currentTv"), QJsonValue::Null}});
        return tvUnknownCode();
    });
    service.route("POST", QStringLiteral("/api/v1/tv/approve"), [s](const DevRequest& request) {
        if (DevTvLogin* live = tvLiveLoginOf(s)) {
            if (std::optional<DevReply> answer = live->approve(request))
                return *answer;
        }
        if (!hasBearer(request))
            return unauthorized();
        const QJsonObject body = request.jsonBody();
        QJsonObject holder;
        const QJsonObject* entry = tvSampleEntry(*s, body.value(QLatin1String("code")).toString(), holder);
        if (!entry)
            return tvUnknownCode();
        if (entry->value(QLatin1String("deviceLimitReached")).toBool() && !body.value(QLatin1String("replaceDevice")).toBool())
            return DevReply::error(409, QStringLiteral("DEVICE_LIMIT"), QStringLiteral("Tài khoản đã đủ số thiết bị."));
        return DevReply::json(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("tv"), entry->value(QLatin1String("tv"))}});
    });
}

DevTvLogin::DevTvLogin(DevService& service, DevAuth& auth) : m_service(service), m_auth(auth) {
    tvLiveLogins()[&service] = this;
}

DevTvLogin::~DevTvLogin() {
    const auto found = tvLiveLogins().find(&m_service);
    if (found != tvLiveLogins().end() && found->second == this)
        tvLiveLogins().erase(found);
}

DevTvLogin::Ticket* DevTvLogin::find(const QString& code) {
    for (Ticket& ticket : m_tickets) {
        if (ticket.code == code)
            return &ticket;
    }
    return nullptr;
}

void DevTvLogin::expire(const QString& code) {
    if (Ticket* ticket = find(code))
        ticket->expiresAt = QDateTime::currentDateTimeUtc().addSecs(-1);
}

DevReply DevTvLogin::create(const DevRequest& request) {
    const QJsonObject body = request.jsonBody();
    const QString deviceId = body.value(QLatin1String("deviceId")).toString().trimmed();
    if (deviceId.isEmpty())
        return DevReply::error(400, QStringLiteral("INVALID_INPUT"), QStringLiteral("Thiếu mã thiết bị."));
    Ticket ticket;
    do {
        ticket.code = tvRandomText(tvCodeAlphabet, 4) + u'-' + tvRandomText(tvCodeAlphabet, 4);
    } while (find(ticket.code));
    ticket.pollSecret = tvRandomText(QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789"), 40);
    ticket.deviceId = deviceId;
    ticket.name = body.value(QLatin1String("name")).toString().trimmed();
    ticket.expiresAt = QDateTime::currentDateTimeUtc().addSecs(lifetimeSec);
    m_tickets.push_back(ticket);
    return DevReply::json(QJsonObject{{QStringLiteral("code"), ticket.code},
                                      {QStringLiteral("pollSecret"), ticket.pollSecret},
                                      {QStringLiteral("expiresAt"), isoUtc(ticket.expiresAt)},
                                      {QStringLiteral("pollIntervalSec"), pollIntervalSec}});
}

DevReply DevTvLogin::poll(const DevRequest& request) {
    Ticket* ticket = find(request.params.value(QStringLiteral("code")));
    // A wrong secret learns nothing about the code.
    if (!ticket || QString::fromUtf8(request.header("x-poll-secret")) != ticket->pollSecret)
        return tvUnknownCode();
    if (ticket->used)
        return DevReply::error(409, QStringLiteral("CODE_USED"), QStringLiteral("Mã này đã được dùng."));
    if (!ticket->approvedFor && ticket->expiresAt <= QDateTime::currentDateTimeUtc())
        return DevReply::error(410, QStringLiteral("CODE_EXPIRED"), QStringLiteral("Mã đã hết hạn."));
    if (!ticket->approvedFor)
        return DevReply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("pending")}});
    DevAccount* account = m_auth.accounts().byId(*ticket->approvedFor);
    if (!account)
        return tvUnknownCode();
    ticket->used = true;
    const DevDeviceInfo device{ticket->deviceId, QStringLiteral("tv"), QStringLiteral("tv"), ticket->name,
                               QString::fromUtf8(request.header("x-app-version"))};
    DevDeviceRow& row = m_auth.accounts().rowFor(*account, device);
    QJsonObject answer = m_auth.accounts().issue(row).toJson();
    answer.insert(QStringLiteral("status"), QStringLiteral("approved"));
    answer.insert(QStringLiteral("device"), QJsonObject{{QStringLiteral("id"), row.id},
                                                        {QStringLiteral("type"), row.type},
                                                        {QStringLiteral("name"), row.name}});
    answer.insert(QStringLiteral("user"), m_auth.accounts().userJson(*account));
    answer.insert(QStringLiteral("vip"), m_auth.accounts().vipJson(*account));
    answer.insert(QStringLiteral("needsSecurityQuestion"), account->question.isEmpty());
    answer.insert(QStringLiteral("mustChangePassword"), account->mustChangePassword);
    return DevReply::json(answer);
}

DevReply DevTvLogin::lookup(const DevRequest& request) {
    DevAccount* account = nullptr;
    if (std::optional<DevReply> refusal = tvCaller(m_auth, request, account))
        return *refusal;
    const Ticket* ticket = find(tvWrittenCode(request.queryValue(QStringLiteral("code"))));
    if (!ticket || ticket->used || ticket->expiresAt <= QDateTime::currentDateTimeUtc())
        return tvUnknownCode();
    QJsonValue currentTv = QJsonValue::Null;
    if (const DevDeviceRow* other = tvOtherTvOf(m_auth, account->id, ticket->deviceId))
        currentTv = QJsonObject{{QStringLiteral("name"), other->name},
                                {QStringLiteral("platform"), other->platform},
                                {QStringLiteral("lastSeenAt"), isoUtc(other->lastSeenAt)}};
    return DevReply::json(QJsonObject{
        {QStringLiteral("tv"), QJsonObject{{QStringLiteral("name"), ticket->name}, {QStringLiteral("code"), ticket->code}}},
        {QStringLiteral("currentTv"), currentTv}});
}

std::optional<DevReply> DevTvLogin::approve(const DevRequest& request) {
    const QJsonObject body = request.jsonBody();
    Ticket* ticket = find(tvWrittenCode(body.value(QLatin1String("code")).toString()));
    if (!ticket)
        return std::nullopt;
    DevAccount* account = nullptr;
    if (std::optional<DevReply> refusal = tvCaller(m_auth, request, account))
        return refusal;
    if (ticket->used || ticket->approvedFor)
        return DevReply::error(409, QStringLiteral("CODE_USED"), QStringLiteral("Mã này đã được dùng."));
    if (ticket->expiresAt <= QDateTime::currentDateTimeUtc())
        return DevReply::error(410, QStringLiteral("CODE_EXPIRED"), QStringLiteral("Mã đã hết hạn."));
    if (DevDeviceRow* other = tvOtherTvOf(m_auth, account->id, ticket->deviceId)) {
        if (!body.value(QLatin1String("replaceDevice")).toBool())
            return DevReply::error(409, QStringLiteral("DEVICE_LIMIT"), QStringLiteral("Tài khoản đã có một TV."),
                                   {{QStringLiteral("existingDevice"), other->toLimitJson()}});
        m_auth.accounts().removeRow(other->id);  // the old TV is signed out
    }
    ticket->approvedFor = account->id;
    return DevReply::json(QJsonObject{{QStringLiteral("ok"), true},
                                      {QStringLiteral("tv"), QJsonObject{{QStringLiteral("name"), ticket->name}}}});
}

}  // namespace devservice

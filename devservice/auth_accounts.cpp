/*
 * Builds the accounts and device rows from the sample data, keeps them in memory, and hashes and
 * checks the secrets on them. A sign-in takes one path through it: find gives the account, rowFor
 * the row of the device, and issue puts a new token pair on that row. Later requests come back
 * through rowByAccessToken or rowByRefreshToken, which compare with the pair stored on each row,
 * so replacing the pair or removing the row is what ends a session. User and VIP data are not held
 * here but come from the shared AccountStore.
 */
#include "devservice/auth_accounts.h"

#include <QRandomGenerator>

#include <sodium.h>

namespace devservice {

namespace {

constexpr qint64 authSecondsPerHour = 3600;
constexpr qint64 authSecondsPerDay = 24 * authSecondsPerHour;
// Argon2id at its lowest cost with 1 MiB: still salted and slow to reverse in bulk, and
// quick enough for a stand-in that answers inside tests on the UI thread.
constexpr size_t authHashMemory = 1024 * 1024;

// fillRange counts 32-bit words, not bytes: 3 words fill the 12 bytes, which give 24 hexadecimal
// digits. The buffer starts uninitialised, so the two numbers must change together.
QString authRowId() {
    QByteArray bytes(12, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 3);
    return QString::fromLatin1(bytes.toHex());
}

// A missing key and a value that is not text both read as an empty string.
QString authText(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toString();
}

bool authIsDeviceKind(const QString& type) {
    return type == QLatin1String("phone") || type == QLatin1String("tv") || type == QLatin1String("desktop");
}

}  // namespace

// The result holds the salt and the cost settings beside the hash, so it can be checked with
// nothing else stored. Two hashes of the same text differ because of the salt; compare them
// through devSecretMatches, not as strings.
QString devSecretHash(const QString& text) {
    // sodium_init may run many times: it returns 1 when the library is already set up, so only a
    // negative result is a failure.
    if (sodium_init() < 0)
        qFatal("libsodium did not start");
    const QByteArray bytes = text.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_MIN, authHashMemory) != 0)
        qFatal("libsodium could not hash a secret");
    return QString::fromLatin1(hash);
}

// An empty hash matches no text, so an account without a password or answer hash cannot be passed
// with an empty entry.
bool devSecretMatches(const QString& hash, const QString& text) {
    if (hash.isEmpty() || sodium_init() < 0)
        return false;
    const QByteArray stored = hash.toLatin1();
    const QByteArray bytes = text.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

// Used both before hashing an answer and before checking one, so a change here makes stored answer
// hashes stop matching. Example: "  Đà   Nẵng " becomes "da nang".
QString devNormalizedAnswer(const QString& answer) {
    QString kept;
    for (const QChar c : answer.normalized(QString::NormalizationForm_D)) {
        // The decomposed form splits "à" into "a" and a separate mark, which is dropped here. "đ"
        // has no such decomposition and needs the replacement below.
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        kept.append(c == u'đ' || c == u'Đ' ? QChar(u'd') : c);
    }
    return kept.toLower().simplified();
}

QJsonObject DevTokenPair::toJson() const {
    return {{QStringLiteral("accessToken"), accessToken},
            {QStringLiteral("refreshToken"), refreshToken},
            {QStringLiteral("accessExpiresAt"), isoUtc(accessExpiresAt)},
            {QStringLiteral("refreshExpiresAt"), isoUtc(refreshExpiresAt)}};
}

QJsonObject DevDeviceRow::toJson(bool current) const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("type"), type},
            {QStringLiteral("platform"), platform},
            {QStringLiteral("name"), name},
            {QStringLiteral("appVersion"), appVersion},
            {QStringLiteral("lastSeenAt"), isoUtc(lastSeenAt)},
            {QStringLiteral("createdAt"), isoUtc(createdAt)},
            {QStringLiteral("current"), current}};
}

QJsonObject DevDeviceRow::toLimitJson() const {
    return {{QStringLiteral("type"), type},
            {QStringLiteral("name"), name},
            {QStringLiteral("platform"), platform},
            {QStringLiteral("lastSeenAt"), isoUtc(lastSeenAt)}};
}

// A value that is not an object reads as an empty one and fails the check on the id. Platform,
// name and version may be empty. The id is trimmed only for the check and kept as sent.
std::optional<DevDeviceInfo> DevDeviceInfo::fromJson(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    DevDeviceInfo device{authText(object, "deviceId"), authText(object, "type"), authText(object, "platform"),
                         authText(object, "name"), authText(object, "appVersion")};
    if (device.deviceId.trimmed().isEmpty() || !authIsDeviceKind(device.type))
        return std::nullopt;
    return device;
}

DevAccounts::DevAccounts(const DevService& service) : m_users(service.accountStore()) {
    load(service);
}

// The sample data gives ages, not dates, and they are counted back from one "now", so the data
// looks equally old whenever the service starts. An age of 2 days becomes now minus 172800
// seconds; a missing age counts as 0.
void DevAccounts::load(const DevService& service) {
    const QJsonObject data = service.data(QStringLiteral("auth")).object();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QJsonValue value : data.value(QLatin1String("suggestedQuestions")).toArray())
        m_suggestedQuestions.append(value.toString());
    for (const QJsonValue value : data.value(QLatin1String("accounts")).toArray()) {
        const QJsonObject sample = value.toObject();
        DevAccount account;
        account.id = authText(sample, "id");
        account.email = authText(sample, "email");
        account.username = authText(sample, "username");
        account.name = authText(sample, "name");
        account.passwordHash = authText(sample, "passwordHash");
        account.question = authText(sample, "question");
        account.answerHash = authText(sample, "answerHash");
        account.questionUpdatedAt = now.addSecs(-sample.value(QLatin1String("questionSetDaysAgo")).toInteger() *
                                                authSecondsPerDay);
        account.mustChangePassword = sample.value(QLatin1String("mustChangePassword")).toBool();
        account.locked = sample.value(QLatin1String("locked")).toBool();
        account.admin = sample.value(QLatin1String("admin")).toBool();
        account.deviceRenameUnsupported = sample.value(QLatin1String("deviceRenameUnsupported")).toBool();
        // The type test tells a given number, 0 included, from a missing one. Without it each
        // account lacking the key would be waiting for deletion.
        if (sample.value(QLatin1String("deletionInDays")).isDouble())
            account.deletionScheduledAt =
                now.addSecs(sample.value(QLatin1String("deletionInDays")).toInteger() * authSecondsPerDay);
        for (const QJsonValue rowValue : sample.value(QLatin1String("devices")).toArray()) {
            const QJsonObject seeded = rowValue.toObject();
            // Sample rows get no token pair, so no token finds them, yet rowsOf returns them and
            // they count towards the device limit.
            DevDeviceRow row;
            row.id = authText(seeded, "id");
            row.accountId = account.id;
            row.deviceId = authText(seeded, "deviceId");
            row.type = authText(seeded, "type");
            row.platform = authText(seeded, "platform");
            row.name = authText(seeded, "name");
            row.appVersion = authText(seeded, "appVersion");
            row.createdAt = now.addSecs(-seeded.value(QLatin1String("createdDaysAgo")).toInteger() * authSecondsPerDay);
            row.lastSeenAt =
                now.addSecs(-seeded.value(QLatin1String("lastSeenHoursAgo")).toInteger() * authSecondsPerHour);
            m_rows.push_back(row);
        }
        m_accounts.push_back(account);
    }
    // Has to come after the loop, as byId searches the accounts just loaded. When no account has
    // the sample user's id the first one stands in, and with no accounts the id stays empty.
    const QString sampleId = m_users->user().value(QLatin1String("id")).toString();
    m_sampleAccountId = byId(sampleId) ? sampleId : (m_accounts.empty() ? QString() : m_accounts.front().id);
}

// Returns the first account whose e-mail or user name matches. A blank login is refused first, or
// it would match an account with an empty e-mail.
DevAccount* DevAccounts::find(const QString& login) {
    const QString wanted = login.trimmed();
    if (wanted.isEmpty())
        return nullptr;
    for (DevAccount& account : m_accounts) {
        if (account.email.compare(wanted, Qt::CaseInsensitive) == 0 ||
            (!account.username.isEmpty() && account.username.compare(wanted, Qt::CaseInsensitive) == 0))
            return &account;
    }
    return nullptr;
}

DevAccount* DevAccounts::byId(const QString& id) {
    for (DevAccount& account : m_accounts) {
        if (account.id == id)
            return &account;
    }
    return nullptr;
}

DevAccount* DevAccounts::sampleAccount() {
    return byId(m_sampleAccountId);
}

// Overwrites any id the caller set. The number comes from the count before adding: with 3 accounts
// present the new one is "u-2003". This relies on accounts not being removed from the list.
DevAccount& DevAccounts::add(DevAccount account) {
    account.id = QStringLiteral("u-%1").arg(2000 + static_cast<int>(m_accounts.size()));
    m_accounts.push_back(std::move(account));
    return m_accounts.back();
}

QJsonObject& DevAccounts::userRecord(const DevAccount& account) {
    return m_users->userOf(account.id, [&account] {
        return QJsonObject{{QStringLiteral("id"), account.id},
                           {QStringLiteral("name"), account.name},
                           {QStringLiteral("email"), account.email},
                           {QStringLiteral("avatar"), QString()},
                           {QStringLiteral("tuvi"), 0},
                           {QStringLiteral("linhthach"), 0}};
    });
}

// The store holds a single membership, the sample user's. Both ids are compared because
// m_sampleAccountId may be the fallback to the first account, which is not that user. Other
// accounts get the answer of one without VIP.
QJsonObject DevAccounts::vipJson(const DevAccount& account) {
    if (account.id == m_sampleAccountId && m_users->user().value(QLatin1String("id")).toString() == account.id)
        return m_users->vipJson(QDateTime::currentDateTimeUtc());
    return {{QStringLiteral("isVip"), false},
            {QStringLiteral("isSuperadmin"), false},
            {QStringLiteral("expiresAt"), QJsonValue::Null},
            {QStringLiteral("daysLeft"), 0}};
}

// The list is separate from m_rows, so a caller may remove rows while going through it. A pointer
// is good until its own row is removed.
QList<DevDeviceRow*> DevAccounts::rowsOf(const QString& accountId) {
    QList<DevDeviceRow*> rows;
    for (DevDeviceRow& row : m_rows) {
        if (row.accountId == accountId)
            rows.append(&row);
    }
    return rows;
}

// The account must match too, so one account cannot reach a device of another by its row id.
DevDeviceRow* DevAccounts::rowById(const QString& accountId, const QString& rowId) {
    for (DevDeviceRow& row : m_rows) {
        if (row.accountId == accountId && row.id.compare(rowId, Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

// A row marked accessExpired is still found; signedIn tests that mark itself.
DevDeviceRow* DevAccounts::rowByAccessToken(const QString& token) {
    for (DevDeviceRow& row : m_rows) {
        if (row.pair && row.pair->accessToken == token)
            return &row;
    }
    return nullptr;
}

DevDeviceRow* DevAccounts::rowByRefreshToken(const QString& token) {
    for (DevDeviceRow& row : m_rows) {
        if (row.pair && row.pair->refreshToken == token)
            return &row;
    }
    return nullptr;
}

void DevAccounts::removeRow(const QString& rowId) {
    m_rows.remove_if([&rowId](const DevDeviceRow& row) { return row.id == rowId; });
}

// A device is known by account and device id together, so one device used by two accounts has two
// rows. A known row keeps its id, creation time and present pair; a new one has no pair until
// issue is called.
DevDeviceRow& DevAccounts::rowFor(const DevAccount& account, const DevDeviceInfo& device) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (DevDeviceRow& row : m_rows) {
        if (row.accountId == account.id && row.deviceId == device.deviceId) {
            row.type = device.type;
            row.platform = device.platform;
            row.name = device.name;
            row.appVersion = device.appVersion;
            row.lastSeenAt = now;
            return row;
        }
    }
    DevDeviceRow row;
    row.id = authRowId();
    row.accountId = account.id;
    row.deviceId = device.deviceId;
    row.type = device.type;
    row.platform = device.platform;
    row.name = device.name;
    row.appVersion = device.appVersion;
    row.createdAt = now;
    row.lastSeenAt = now;
    m_rows.push_back(row);
    return m_rows.back();
}

// The counter is shared by all rows, so no two pairs are alike: the first is "access-1" and
// "refresh-1", the next "access-2" and "refresh-2".
DevTokenPair DevAccounts::issue(DevDeviceRow& row) {
    ++m_issued;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    DevTokenPair pair{QStringLiteral("access-%1").arg(m_issued), QStringLiteral("refresh-%1").arg(m_issued),
                      now.addSecs(accessLifetime.count()), now.addSecs(refreshLifetime.count())};
    row.pair = pair;
    // Without this a session renewed after its access token was marked expired would still be
    // refused.
    row.accessExpired = false;
    row.lastSeenAt = now;
    m_newest = pair;
    return pair;
}

}  // namespace devservice

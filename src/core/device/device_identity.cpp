/*
 * Builds the record that identifies this installation and the texts sent from it. Loading first
 * settles the device id, reading it from the secure store or creating and saving one, then adds
 * the build's version and the host's name and system version. After that the object is a plain
 * value, from which the User-Agent and the JSON record are composed on request. The User-Agent
 * passes through the header filter as a whole, so its parts need no cleaning of their own.
 */
#include "core/device/device_identity.h"

#include "platform/host_info/host_info.h"
#include "platform/text/utf16_cut.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace kx {

namespace {

constexpr char idAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr char platformName[] = "macos";

// The precomposed Vietnamese letters and the plain letter each folds to; the capital
// forms are derived from these.
const QHash<char32_t, char>& vietnameseFold() {
    static const QHash<char32_t, char> table = [] {
        const std::pair<const char*, char> rows[] = {
            {"àáạảãâầấậẩẫăằắặẳẵ", 'a'}, {"èéẹẻẽêềếệểễ", 'e'},      {"ìíịỉĩ", 'i'},
            {"òóọỏõôồốộổỗơờớợởỡ", 'o'}, {"ùúụủũưừứựửữ", 'u'}, {"ỳýỵỷỹ", 'y'},
            {"đ", 'd'},
        };
        QHash<char32_t, char> fold;
        for (const auto& [letters, plain] : rows) {
            for (const char32_t letter : QString::fromUtf8(letters).toUcs4()) {
                fold.insert(letter, plain);
                // The plain capital is found by its distance from 'a': U+0111 folds to 'd', its
                // capital U+0110 to 'd' - 'a' + 'A', which is 'D'.
                fold.insert(QChar::toUpper(letter), char(plain - 'a' + 'A'));
            }
        }
        return fold;
    }();
    return table;
}

QString osVersionText(const HostInfo& host) {
    return QStringLiteral("%1 %2.%3.%4").arg(host.osName).arg(host.osMajor).arg(host.osMinor).arg(host.osPatch);
}

}  // namespace

DeviceIdentity::DeviceIdentity(QString deviceId, DeviceKind kind, QString platform, QString name,
                               QString appVersion, int buildNumber, QString osVersion)
    : m_deviceId(std::move(deviceId)),
      m_kind(kind),
      m_platform(std::move(platform)),
      m_name(std::move(name)),
      m_appVersion(std::move(appVersion)),
      m_buildNumber(buildNumber),
      m_osVersion(std::move(osVersion)) {}

QCoro::Task<DeviceIdentity> DeviceIdentity::load(std::shared_ptr<SecureStore> store) {
    const QString deviceId = co_await loadOrCreateDeviceId(store);
    const QString appVersion = QStringLiteral(KORVANTA_APP_VERSION);
    const int buildNumber = parseBuildNumber(QStringLiteral(KORVANTA_BUILD_NUMBER));
    const HostInfo host = currentHostInfo();
    co_return DeviceIdentity(deviceId, DeviceKind::desktop, QString::fromLatin1(platformName),
                             cleanName(host.computerName), appVersion, buildNumber, osVersionText(host));
}

QCoro::Task<QString> DeviceIdentity::loadOrCreateDeviceId(std::shared_ptr<SecureStore> store) {
    const QString key = QString::fromLatin1(deviceIdKey);
    const std::optional<QString> stored = co_await store->read(key);
    // A stored id that fails the check is treated like a missing one and replaced. A generated id
    // has 32 characters from the accepted set, so it passes this check at the next start.
    if (stored && isValidDeviceId(*stored))
        co_return *stored;
    const QString fresh = generateDeviceId();
    // Awaited before the id is returned: if the write fails, the caller gets the failure and not
    // an id that would be lost at the next start.
    co_await store->write(key, fresh);
    co_return fresh;
}

QString DeviceIdentity::generateDeviceId() {
    // sizeof counts the closing null character too, so 63 - 1 = 62; bounded then draws an index
    // from 0 to 61.
    constexpr int alphabetSize = int(sizeof(idAlphabet)) - 1;
    static_assert(alphabetSize == 62);
    QString id;
    id.reserve(generatedIdLength);
    QRandomGenerator* random = QRandomGenerator::system();
    for (int i = 0; i < generatedIdLength; ++i)
        id += QLatin1Char(idAlphabet[random->bounded(alphabetSize)]);
    return id;
}

bool DeviceIdentity::isValidDeviceId(const QString& id) {
    // Anchored at the very end: "$" alone would also match before a final line feed.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{16,64}")));
    return pattern.match(id).hasMatch();
}

QString DeviceIdentity::cleanName(const QString& name) {
    QString kept;
    kept.reserve(name.size());
    for (const QChar c : name) {
        if (c.unicode() > 0x1F && c.unicode() != 0x7F)
            kept += c;
    }
    // Trimmed before the cut, so that leading spaces do not use up any of the 60 units.
    return cutUtf16(kept.trimmed(), maxNameLength);
}

int DeviceIdentity::parseBuildNumber(const QString& text) {
    bool ok = false;
    // The whole text must be a number that fits an int: "42" gives 42, while "42a", an empty text
    // and "3000000000" give 0. A minus sign is accepted.
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

QString DeviceIdentity::userAgent() const {
    return asciiHeaderValue(QStringLiteral("KORVANTA/") + m_appVersion + QStringLiteral(" (") + m_platform +
                            QStringLiteral("; ") + m_osVersion + QLatin1Char(')'));
}

QJsonObject DeviceIdentity::toApiJson() const {
    return QJsonObject{
        {QStringLiteral("deviceId"), m_deviceId},
        {QStringLiteral("type"), QStringLiteral("desktop")},
        {QStringLiteral("platform"), m_platform},
        {QStringLiteral("name"), m_name},
        {QStringLiteral("appVersion"), m_appVersion},
    };
}

// Works on code points and sends each through one append step, where space runs are joined. For
// example, "Đà  Nẵng", a line feed and a star give "Da Nang ?". The fold table holds precomposed
// letters only, so an "e" followed by the combining accent U+0301 becomes "e?".
QString asciiHeaderValue(const QString& text) {
    const QHash<char32_t, char>& fold = vietnameseFold();
    QString out;
    out.reserve(text.size());
    bool lastWasSpace = false;
    auto append = [&](char c) {
        // Tabs and line breaks arrive here already turned into spaces, so a mixed run such as
        // space, tab, line feed also leaves one space.
        if (c == ' ' && lastWasSpace)
            return;
        lastWasSpace = c == ' ';
        out += QLatin1Char(c);
    };
    // toUcs4 turns a pair into one code point and a lone surrogate into U+FFFD: both give one "?".
    for (const char32_t cp : text.toUcs4()) {
        if (const auto it = fold.constFind(cp); it != fold.constEnd())
            append(*it);
        else if (cp == U'\t' || cp == U'\n' || cp == U'\r')
            append(' ');
        else if (cp >= 0x20 && cp <= 0x7E)
            append(char(cp));
        else
            append('?');
    }
    return out.trimmed();
}

// There is no default identity, because loading one is asynchronous and can fail; an override has
// to be in place before the first use.
const Provider<DeviceIdentity> deviceIdentityProvider =
    Provider<DeviceIdentity>::mustOverride(QStringLiteral("deviceIdentityProvider"));

}  // namespace kx

/*
 * Converts the user's profile to and from JSON, makes changed copies of it and hashes it. Reading
 * tolerates missing fields, so a partial object still gives a usable value, and what toJson writes
 * is read back under the same keys.
 */
#include "data/models/user.h"

#include "data/models/account_json_strict.h"
#include "data/models/json_fields.h"

#include <QHashFunctions>

namespace kx {

using json::textOnly;

AppUser AppUser::fromJson(const QJsonValue& value) {
    const QJsonObject json = value.toObject();  // empty unless an object
    AppUser user;
    user.id = textOnly(json.value(QLatin1String("id")));
    user.name = textOnly(json.value(QLatin1String("name")));
    user.email = textOnly(json.value(QLatin1String("email")));
    user.avatar = textOnly(json.value(QLatin1String("avatar")));
    // A balance that cannot be read as a number becomes 0, the same as a real zero.
    user.tuvi = account_json::jNumInt(json.value(QLatin1String("tuvi"))).value_or(0);
    user.linhthach = account_json::jNumInt(json.value(QLatin1String("linhthach"))).value_or(0);
    return user;
}

QJsonObject AppUser::toJson() const {
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("email"), email},
        {QStringLiteral("avatar"), avatar},
        {QStringLiteral("tuvi"), tuvi},
        {QStringLiteral("linhthach"), linhthach},
    };
}

// Unset means keep, so a set but empty name does replace the old one. The original is left
// untouched.
AppUser AppUser::copyWith(const Changes& changes) const {
    AppUser next = *this;
    if (changes.name)
        next.name = *changes.name;
    if (changes.avatar)
        next.avatar = *changes.avatar;
    if (changes.tuvi)
        next.tuvi = *changes.tuvi;
    return next;
}

// Covers the same six fields as the defaulted comparison, so equal users hash alike.
size_t qHash(const AppUser& user, size_t seed) {
    return qHashMulti(seed, user.id, user.name, user.email, user.avatar, user.tuvi, user.linhthach);
}

}  // namespace kx

// The signed-in user's profile with the two in-app balances: "tu vi" points and
// "linh thạch" stones. The session keeps it and caches it through toJson / fromJson.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace kx {

struct AppUser {
    QString id;
    QString name;
    QString email;
    QString avatar;  // image address
    qint64 tuvi = 0;
    qint64 linhthach = 0;

    // Any JSON value; a value that is not an object gives the empty user. The balances
    // count only when sent as JSON numbers.
    static AppUser fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    // The fields a profile edit or earned points change; id, e-mail and stones stay.
    struct Changes {
        std::optional<QString> name;
        std::optional<QString> avatar;
        std::optional<qint64> tuvi;
    };
    AppUser copyWith(const Changes& changes) const;

    friend bool operator==(const AppUser&, const AppUser&) = default;
};

size_t qHash(const AppUser& user, size_t seed = 0);

}  // namespace kx

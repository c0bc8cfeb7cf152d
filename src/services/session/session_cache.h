// The last confirmed signed-in state, kept in the key/value table so that an offline
// start can still show the user's profile, VIP status and account flags, and so that the
// next sign-in can tell whether a different user signs in.
#pragma once

#include "data/models/user.h"
#include "data/models/vip.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

class AppDatabase;

struct CachedSession {
    AppUser user;
    VipStatus vip;
    bool needsSecurityQuestion = false;
    bool mustChangePassword = false;
    std::optional<QString> deviceRowId;
    std::optional<QString> deviceType;
    std::optional<QDateTime> savedAt;  // UTC

    // The stored text: "user", "vip", "needsSecurityQuestion", "mustChangePassword" (only
    // when set), "device" {"id", "type"}, "savedAt", in that order.
    QByteArray toJsonText() const;
    // None unless the text is an object whose user has a non-empty id.
    static std::optional<CachedSession> tryParse(const QString& text);

    friend bool operator==(const CachedSession&, const CachedSession&) = default;
};

class SessionCache {
public:
    explicit SessionCache(std::shared_ptr<AppDatabase> database);

    // None when there is no row, or it cannot be read or parsed.
    QCoro::Task<std::optional<CachedSession>> read();
    // Failures propagate.
    QCoro::Task<> write(CachedSession session);
    QCoro::Task<> clear();

private:
    std::shared_ptr<AppDatabase> m_database;
};

extern const Provider<std::shared_ptr<SessionCache>> sessionCacheProvider;

}  // namespace kx

// The signed-in user's profile: the display name and the avatar image.
#pragma once

#include "core/network/api_client.h"
#include "data/models/user.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace kx {

// Whether the bytes begin like a JPEG, PNG or WebP file.
bool hasImageSignature(const QByteArray& bytes);

class MeRepository {
public:
    // The largest avatar accepted, in bytes (2 MiB).
    static constexpr qsizetype maxAvatarBytes = 2 * 1024 * 1024;

    explicit MeRepository(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

    // Renames the user (blanks around the name dropped); answers the user as the service
    // now has it.
    QCoro::Task<AppUser> patch(const QString& name);

    // Sends a JPEG, PNG or WebP image of at most 2 MiB as the new avatar; answers its
    // address. Empty, too large or unknown images fail as service errors ("NO_FILE",
    // "FILE_TOO_LARGE", "UNSUPPORTED_IMAGE") without a request.
    QCoro::Task<QString> uploadAvatar(QByteArray bytes);

private:
    std::shared_ptr<ApiClient> m_client;
};

}  // namespace kx

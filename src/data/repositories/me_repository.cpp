/*
 * Renames the user and uploads an avatar. An upload is checked locally for presence, size and file
 * signature before a multipart form is built, so a refused image costs no request.
 */
#include "data/repositories/me_repository.h"

#include "data/models/account_json.h"
#include "data/repositories/service_requests.h"

namespace kx {

namespace {

// The size test comes first, so input shorter than the prefix gives false instead of a partial
// comparison.
bool startsWith(const QByteArray& bytes, qsizetype offset, const char* prefix, qsizetype length) {
    return bytes.size() >= offset + length && bytes.mid(offset, length) == QByteArray::fromRawData(prefix, length);
}

}  // namespace

bool hasImageSignature(const QByteArray& bytes) {
    if (startsWith(bytes, 0, "\xFF\xD8\xFF", 3))
        return true;
    if (startsWith(bytes, 0, "\x89PNG\r\n\x1A\n", 8))
        return true;
    // A WebP file is a RIFF container: bytes 4 to 7 hold its size and vary, so only "RIFF" at 0
    // and "WEBP" at 8 are compared, which takes 12 bytes.
    return bytes.size() >= 12 && startsWith(bytes, 0, "RIFF", 4) && startsWith(bytes, 8, "WEBP", 4);
}

QCoro::Task<AppUser> MeRepository::patch(const QString& name) {
    return readAnswer(m_client->patch(QStringLiteral("/me"), {{QStringLiteral("name"), name.trimmed()}}),
                      [](const QJsonObject& answer) { return AppUser::fromJson(answer.value(QLatin1String("user"))); });
}

QCoro::Task<QString> MeRepository::uploadAvatar(QByteArray bytes) {
    // Being a coroutine, this reports the refusals when the task is awaited. The empty check must
    // stay first, or no bytes would be reported as an unsupported image.
    if (bytes.isEmpty())
        throw ApiException(QStringLiteral("NO_FILE"), QStringLiteral("Chưa chọn ảnh."), 400);
    if (bytes.size() > maxAvatarBytes)
        throw ApiException(QStringLiteral("FILE_TOO_LARGE"), QStringLiteral("Ảnh quá lớn, tối đa 2 MB."), 413);
    if (!hasImageSignature(bytes))
        throw ApiException(QStringLiteral("UNSUPPORTED_IMAGE"), QStringLiteral("Chỉ nhận ảnh JPEG, PNG hoặc WebP."),
                           415);

    // The service keys the stored file on this name and type, whatever the image is.
    http::MultipartForm form;
    form.addFile(QStringLiteral("file"), QStringLiteral("avatar.png"), QStringLiteral("image/png"), bytes);
    http::HttpHeaders headers;
    // The length is that of the encoded form, which exceeds bytes.size() by the boundaries and
    // part headers.
    headers.set(QStringLiteral("content-length"),
                QString::number(http::RequestBody(form).encode().data.size()));
    // Nothing of this repository is touched once the request is under way.
    QCoro::Task<QJsonObject> call = m_client->post(QStringLiteral("/me/avatar"), {.body = form, .headers = headers});
    const QJsonObject answer = co_await std::move(call);
    co_return account_json::jStr(answer.value(QLatin1String("avatar")));
}

}  // namespace kx

// PATCH /me, POST /me/avatar (multipart, part "file") and the stored avatars.
#include "devservice/account_routes.h"

#include <QHash>

namespace devservice {

namespace {

constexpr qsizetype maxAvatarBytes = 2 * 1024 * 1024;
constexpr qsizetype maxNameLength = 50;

// One part as it arrived: the header lines as raw bytes, without the blank line that ends them,
// and the content untouched.
struct FormPart {
    QByteArray headers;
    QByteArray data;
};

// The parts of a multipart/form-data body; none when the body is not one.
QList<FormPart> formParts(const DevRequest& request) {
    const QByteArray type = request.header("content-type");
    const qsizetype at = type.indexOf("boundary=");
    // A body of another type, or one whose header names no boundary, yields no parts; the avatar
    // route then answers NO_FILE.
    if (!type.startsWith("multipart/form-data") || at < 0)
        return {};
    QByteArray boundary = type.mid(at + 9).trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    // On the wire each boundary is preceded by two dashes that the header does not show.
    const QByteArray delimiter = "--" + boundary;
    QList<FormPart> parts;
    qsizetype from = request.body.indexOf(delimiter);
    while (from >= 0) {
        from += delimiter.size();
        // Two more dashes right after the delimiter mark the closing one, so no further part
        // follows.
        if (request.body.mid(from, 2) == "--")
            break;
        // The line break before a delimiter belongs to the delimiter, so searching for both
        // together keeps it out of the part's data.
        const qsizetype next = request.body.indexOf("\r\n" + delimiter, from);
        if (next < 0)
            break;
        // With from at 20 and next at 100 this takes the 78 bytes from 22 to 99.
        const QByteArray part = request.body.mid(from + 2, next - from - 2);  // after the line break
        const qsizetype split = part.indexOf("\r\n\r\n");
        if (split >= 0)
            parts.append({part.left(split), part.mid(split + 4)});
        // Steps over the line break only, so from stands on the delimiter itself, as the top of
        // the loop expects.
        from = next + 2;
    }
    return parts;
}

// The few words this stand-in refuses in a display name, compared without case.
const QStringList refusedNameWords = {QStringLiteral("admin"), QStringLiteral("quản trị"), QStringLiteral("korvanta")};

// Matches anywhere in the name: "SuperAdmin9" folds to "superadmin9" and is refused. The list has
// to hold words that are already case-folded, since only the name is folded here.
bool nameAllowed(const QString& name) {
    const QString folded = name.toCaseFolded();
    for (const QString& word : refusedNameWords) {
        if (folded.contains(word))
            return false;
    }
    return true;
}

// Judges by the leading bytes, not by the type the client declares. In a WebP file bytes 4 to 7
// hold a length, hence the gap between the two comparisons.
bool looksLikeImage(const QByteArray& bytes) {
    return bytes.startsWith("\xFF\xD8\xFF") || bytes.startsWith("\x89PNG\r\n\x1A\n") ||
           (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP");
}

}  // namespace

void addProfileRoutes(DevService& service, const std::shared_ptr<AccountStore>& store) {
    service.route("PATCH", QStringLiteral("/api/v1/me"), [store](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        const QString name = request.jsonBody().value(QLatin1String("name")).toString().trimmed();
        if (name.isEmpty())
            return DevReply::error(400, QStringLiteral("INVALID_NAME"), QStringLiteral("Tên không được để trống."));
        // Counts UTF-16 units after trimming; exactly 50 still passes.
        if (name.size() > maxNameLength)
            return DevReply::error(400, QStringLiteral("NAME_TOO_LONG"), QStringLiteral("Tên tối đa 50 ký tự."));
        if (!nameAllowed(name))
            return DevReply::error(400, QStringLiteral("NAME_NOT_ALLOWED"), QStringLiteral("Tên không phù hợp."));
        // A reference, so the assignment below changes the store's record and not a copy.
        QJsonObject& user = store->callerUser(request);
        user[QStringLiteral("name")] = name;
        return DevReply::json(QJsonObject{{QStringLiteral("user"), user}});
    });

    // Avatar name to content type and bytes. Both avatar handlers share this one map; it lives in
    // memory, so uploads last only as long as the handlers do.
    auto avatars = std::make_shared<QHash<QString, std::pair<QByteArray, QByteArray>>>();
    service.route("POST", QStringLiteral("/api/v1/me/avatar"), [store, avatars](const DevRequest& request) {
        if (!hasBearer(request))
            return unauthorized();
        std::optional<FormPart> file;
        // The loop runs to the end, so when several parts match, the last one counts.
        for (const FormPart& part : formParts(request)) {
            if (part.headers.contains("name=\"file\""))
                file = part;
        }
        if (!file || file->data.isEmpty())
            return DevReply::error(400, QStringLiteral("NO_FILE"), QStringLiteral("Chưa chọn ảnh."));
        if (file->data.size() > maxAvatarBytes)
            return DevReply::error(413, QStringLiteral("FILE_TOO_LARGE"), QStringLiteral("Ảnh quá lớn, tối đa 2 MB."));
        if (!looksLikeImage(file->data))
            return DevReply::error(415, QStringLiteral("UNSUPPORTED_IMAGE"),
                                   QStringLiteral("Chỉ nhận ảnh JPEG, PNG hoặc WebP."));
        const qsizetype typeAt = file->headers.indexOf("Content-Type: ");
        // Fourteen is the length of "Content-Type: ". The value ends at the carriage return, and a
        // part without this header is served as plain bytes.
        const QByteArray type = typeAt < 0 ? QByteArray("application/octet-stream")
                                           : file->headers.mid(typeAt + 14).split('\r').first();
        QJsonObject& user = store->callerUser(request);
        // Entries are never removed, so the size plus one is a fresh number for each upload: a new
        // avatar gets a new address and the earlier ones still resolve.
        const QString name = QStringLiteral("%1-%2.png").arg(user.value(QLatin1String("id")).toString()).arg(avatars->size() + 1);
        avatars->insert(name, {type, file->data});
        const QString address = store->origin() + QStringLiteral("/media/avatars/") + name;
        user[QStringLiteral("avatar")] = address;
        return DevReply::json(QJsonObject{{QStringLiteral("avatar"), address}, {QStringLiteral("user"), user}});
    });

    service.route("GET", QStringLiteral("/media/avatars/<name>"), [avatars](const DevRequest& request) {
        const auto found = avatars->constFind(request.params.value(QStringLiteral("name")));
        if (found == avatars->cend())
            return DevReply::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Không tìm thấy."));
        return DevReply::raw(200, found->first, found->second);
    });
}

}  // namespace devservice

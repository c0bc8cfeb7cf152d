/*
 * Holds the rules for display names and avatar initials, and turns failed name or picture changes
 * into Vietnamese texts. Validation and initials both go through cleanDisplayName(), so they judge
 * the same normalised form. The two error functions handle the service codes they know and leave
 * the rest to authErrorText(). The functions keep no state.
 */
#include "features/account/profile/profile_logic.h"

#include "core/network/api_exception.h"
#include "services/session/auth_error_text.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace kx::profile {

namespace {

// These categories have no visible glyph of their own, so cleanDisplayName() treats them as
// spaces; a name made only of them comes out empty.
bool isInvisible(char32_t ucs) {
    switch (QChar::category(ucs)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// Lets a decomposed letter count like a composed one: "ệ" written as e, U+0323 and U+0302 has
// length 1.
bool isCombiningDiacritic(char32_t ucs) {
    return ucs >= 0x0300 && ucs <= 0x036F;
}

// Cuts at a grapheme boundary, so a letter keeps its combining marks and a surrogate pair is not
// split.
QString firstGrapheme(const QString& text) {
    if (text.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return text.left(end > 0 ? end : text.size());
}

}  // namespace

QString cleanDisplayName(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool inSpace = false;
    // Walks code points, not UTF-16 units, so characters outside the basic plane are classified
    // whole.
    for (const char32_t ucs : text.toUcs4()) {
        const bool space = isInvisible(ucs) || QChar::isSpace(ucs);
        if (space) {
            inSpace = true;
            continue;
        }
        // A gap is written only when a visible character follows, as one space. That drops leading
        // and trailing gaps: "  An   Bình " becomes "An Bình".
        if (inSpace && !out.isEmpty())
            out += u' ';
        inSpace = false;
        out += QString::fromUcs4(&ucs, 1);
    }
    return out;
}

int displayNameLength(const QString& text) {
    int count = 0;
    for (const char32_t ucs : text.toUcs4()) {
        if (!isCombiningDiacritic(ucs))
            ++count;
    }
    return count;
}

std::optional<QString> validateDisplayName(const QString& text) {
    // Checks the cleaned name, so padding cannot help reach the minimum: " A " has length 1 and is
    // refused. The caller has to clean the text itself before sending it, as only the error is
    // returned.
    const QString name = cleanDisplayName(text);
    if (name.isEmpty())
        return QStringLiteral("Vui lòng nhập tên hiển thị.");
    const int length = displayNameLength(name);
    if (length < 2 || length > 40)
        return QStringLiteral("Tên cần từ 2 đến 40 ký tự.");
    if (name.contains(u'@') || name.contains(u'<') || name.contains(u'>'))
        return QStringLiteral("Tên không được chứa ký tự @, <, >.");
    return std::nullopt;
}

QString sentence(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.endsWith(u'.') ? trimmed : trimmed + u'.';
}

AppUser userFromProfile(const AppUser& returned, const AppUser& current, const QString& name) {
    // An empty id marks an answer without a usable user; the current one is kept then, with just
    // the name replaced.
    if (!returned.id.isEmpty())
        return returned;
    return current.copyWith({.name = name});
}

QString avatarInitials(const QString& name, const QString& fallback) {
    // "Nguyễn Văn An" gives "NA", from the first and last words, and a single "An" gives "A". With
    // no visible name the fallback supplies one letter, or nothing if it is blank too.
    const QStringList words = cleanDisplayName(name).split(u' ', Qt::SkipEmptyParts);
    if (words.size() >= 2)
        return (firstGrapheme(words.first()) + firstGrapheme(words.last())).toUpper();
    if (words.size() == 1)
        return firstGrapheme(words.first()).toUpper();
    return firstGrapheme(fallback.trimmed()).toUpper();
}

QString nameErrorText(std::exception_ptr error) {
    try {
        // Rethrowing is the way to recover the exception's type, so error must not be null.
        std::rethrow_exception(error);
    } catch (const ApiException& failure) {
        const QString& code = failure.code();
        if (code == u"INVALID_NAME") {
            // A blank message has to be caught here, because sentence() would turn it into a lone
            // full stop.
            if (!failure.message().trimmed().isEmpty())
                return sentence(failure.message());
            return QStringLiteral("Tên cần từ 2 đến 40 ký tự, không chứa @, <, >.");
        }
        if (code == u"NAME_NOT_ALLOWED")
            return QStringLiteral("Tên có từ không phù hợp, hãy chọn tên khác.");
        if (code == u"RATE_LIMITED") {
            // The wait time is optional; without it the text asks for a later try and names no
            // duration.
            if (const auto wait = failure.retryAfterSec())
                return QStringLiteral("Bạn đổi tên quá nhiều lần. Thử lại sau ") + formatWait(*wait) + u'.';
            return QStringLiteral("Bạn đổi tên quá nhiều lần. Vui lòng thử lại sau.");
        }
    } catch (...) {
    }
    return authErrorText(error);
}

QString avatarErrorText(std::exception_ptr error) {
    try {
        // Needs a non-null error, as in nameErrorText(). An unmatched code leaves the handler
        // normally and other exception types are swallowed by the empty one, so both reach
        // authErrorText() with the original error.
        std::rethrow_exception(error);
    } catch (const ApiException& failure) {
        const QString& code = failure.code();
        if (code == u"FILE_TOO_LARGE")
            return QStringLiteral("Ảnh quá lớn, tối đa 2 MB.");
        if (code == u"UNSUPPORTED_IMAGE" || code == u"UNSUPPORTED_MEDIA_TYPE")
            return QStringLiteral("Chỉ nhận ảnh JPEG, PNG hoặc WebP.");
        if (code == u"NO_FILE")
            return QStringLiteral("Chưa chọn ảnh.");
        if (code == u"NOT_CONFIGURED")
            return QStringLiteral("Tính năng đổi ảnh đại diện chưa sẵn sàng, vui lòng thử lại sau.");
        if (code == u"UPLOAD_FAILED")
            return QStringLiteral("Không tải được ảnh lên, vui lòng thử lại sau.");
        if (code == u"RATE_LIMITED") {
            const QString lead = QStringLiteral("Bạn đổi ảnh quá nhiều lần (tối đa 5 lần mỗi giờ). ");
            if (const auto wait = failure.retryAfterSec())
                return lead + QStringLiteral("Thử lại sau ") + formatWait(*wait) + u'.';
            return lead + QStringLiteral("Vui lòng thử lại sau.");
        }
    } catch (...) {
    }
    return authErrorText(error);
}

}  // namespace kx::profile

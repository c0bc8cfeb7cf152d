/*
 * Checks form fields and answers with the Vietnamese message of the first rule broken, or nullopt
 * when none is. The checks depend on their arguments alone; the email pattern and the letter table
 * are built once, on first use, and only read afterwards. Several messages spell their limits out
 * as digits, so a changed constant needs its message changed too. The answer check measures the
 * minimum on the output of normalizeAnswer, so that rule and the comparison form stay in step.
 */
#include "services/account_forms/auth_validators.h"

#include <QHash>
#include <QRegularExpression>

namespace kx {

namespace {

// The longest address a mail system carries.
constexpr qsizetype authMaxEmailLength = 254;
constexpr qsizetype authMaxNameLength = 50;
constexpr qsizetype authMinPasswordLength = 8;
constexpr qsizetype authMaxPasswordLength = 200;
// Tighter than the 200-unit limit: each UTF-16 unit takes at least one byte in UTF-8, so text over
// 200 units is over 72 bytes as well. The larger limit therefore only decides which message shows.
constexpr qsizetype authMaxPasswordBytes = 72;
constexpr qsizetype authMinQuestionLength = 5;
constexpr qsizetype authMaxQuestionLength = 200;
constexpr qsizetype authMaxAnswerLength = 200;
constexpr qsizetype authMinAnswerLength = 3;

const QRegularExpression& authEmailPattern() {
    // Before the @, dots may only separate non-empty parts, so "a..b" fails, and the last
    // character cannot be an apostrophe. The domain needs at least one dot and ends in two or more
    // ASCII letters. The $ would also match before a final newline; email() trims the text first,
    // so none is left.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(?:[A-Za-z0-9_'+\-]+\.)*[A-Za-z0-9_'+\-]*[A-Za-z0-9_+-]@(?:[A-Za-z0-9][A-Za-z0-9\-]*\.)+[A-Za-z]{2,}$)"));
    return pattern;
}

// Each Vietnamese letter with a mark, mapped to its base letter; made on first use.
const QHash<char32_t, char32_t>& authBaseLetters() {
    static const QHash<char32_t, char32_t> table = [] {
        // Rows must hold precomposed letters: with a separate mark, the loop below would map the
        // mark itself to the base letter. "đ" needs its row because Unicode gives it no
        // decomposition into "d" and a mark.
        const std::pair<char32_t, const char*> rows[] = {
            {U'a', "àáảãạăằắẳẵặâầấẩẫậ"}, {U'A', "ÀÁẢÃẠĂẰẮẲẴẶÂẦẤẨẪẬ"},
            {U'e', "èéẻẽẹêềếểễệ"},       {U'E', "ÈÉẺẼẸÊỀẾỂỄỆ"},
            {U'i', "ìíỉĩị"},             {U'I', "ÌÍỈĨỊ"},
            {U'o', "òóỏõọôồốổỗộơờớởỡợ"}, {U'O', "ÒÓỎÕỌÔỒỐỔỖỘƠỜỚỞỠỢ"},
            {U'u', "ùúủũụưừứửữự"},       {U'U', "ÙÚỦŨỤƯỪỨỬỮỰ"},
            {U'y', "ỳýỷỹỵ"},             {U'Y', "ỲÝỶỸỴ"},
            {U'd', "đ"},                 {U'D', "Đ"},
        };
        QHash<char32_t, char32_t> map;
        for (const auto& [base, letters] : rows) {
            for (const char32_t letter : QString::fromUtf8(letters).toUcs4())
                map.insert(letter, base);
        }
        return map;
    }();
    return table;
}

bool authIsCombiningMark(char32_t codePoint) {
    return codePoint >= 0x0300 && codePoint <= 0x036F;
}

}  // namespace

AuthValidators::Message AuthValidators::login(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Vui lòng nhập email hoặc tên đăng nhập.");
    // No pattern is applied here, since a user name without an @ has to pass too.
    if (trimmed.size() > authMaxEmailLength)
        return QStringLiteral("Email hoặc tên đăng nhập quá dài.");
    return std::nullopt;
}

AuthValidators::Message AuthValidators::email(const QString& text) {
    const QString value = text.trimmed().toLower();
    if (value.isEmpty())
        return QStringLiteral("Vui lòng nhập email.");
    if (value.size() > authMaxEmailLength || !authEmailPattern().match(value).hasMatch())
        return QStringLiteral("Email không hợp lệ.");
    return std::nullopt;
}

AuthValidators::Message AuthValidators::name(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Vui lòng nhập tên.");
    if (trimmed.size() > authMaxNameLength)
        return QStringLiteral("Tên tối đa 50 ký tự.");
    return std::nullopt;
}

AuthValidators::Message AuthValidators::newPassword(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("Vui lòng nhập mật khẩu.");
    if (text.size() < authMinPasswordLength)
        return QStringLiteral("Mật khẩu cần ít nhất 8 ký tự.");
    if (text.size() > authMaxPasswordLength)
        return QStringLiteral("Mật khẩu tối đa 200 ký tự.");
    // Counted on the encoded text, because marked letters take several bytes: 24 times "ế" is 72
    // bytes and passes, 25 times is 75 and fails, though both are far below 200 units.
    if (text.toUtf8().size() > authMaxPasswordBytes)
        return QStringLiteral("Mật khẩu quá dài (tối đa 72 byte; chữ có dấu tính 2 đến 3 byte).");
    return std::nullopt;
}

AuthValidators::Message AuthValidators::confirmPassword(const QString& password, const QString& repeat) {
    if (repeat.isEmpty())
        return QStringLiteral("Vui lòng nhập lại mật khẩu.");
    if (repeat != password)
        return QStringLiteral("Mật khẩu nhập lại không khớp.");
    return std::nullopt;
}

AuthValidators::Message AuthValidators::question(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Vui lòng chọn hoặc nhập câu hỏi bí mật.");
    if (trimmed.size() < authMinQuestionLength)
        return QStringLiteral("Câu hỏi cần ít nhất 5 ký tự.");
    if (trimmed.size() > authMaxQuestionLength)
        return QStringLiteral("Câu hỏi tối đa 200 ký tự.");
    return std::nullopt;
}

AuthValidators::Message AuthValidators::answer(const QString& text) {
    if (text.trimmed().isEmpty())
        return QStringLiteral("Vui lòng nhập câu trả lời.");
    // The maximum counts the text as typed, outer spaces included, while the minimum below counts
    // the normalized form: "  ab  " has six units but normalizes to "ab" and is too short.
    if (text.size() > authMaxAnswerLength)
        return QStringLiteral("Câu trả lời tối đa 200 ký tự.");
    if (normalizeAnswer(text).size() < authMinAnswerLength)
        return QStringLiteral("Câu trả lời cần ít nhất 3 ký tự.");
    return std::nullopt;
}

QString AuthValidators::normalizeAnswer(const QString& text) {
    const QHash<char32_t, char32_t>& bases = authBaseLetters();
    QList<char32_t> kept;
    kept.reserve(text.size());
    for (const char32_t codePoint : text.toUcs4()) {
        // Dropping separate marks makes "e" followed by two marks equal to the single code point
        // "ế", which the table turns into "e".
        if (authIsCombiningMark(codePoint))
            continue;
        // A code point without a row falls back to itself, so digits, plain letters and other
        // scripts stay. Both cases have rows, so lower-casing can wait until the end: "Hà  Nội"
        // becomes "Ha  Noi", then "ha noi".
        kept.append(bases.value(codePoint, codePoint));
    }
    // simplified(): every white space run becomes one space, and the ends are trimmed.
    return QString::fromUcs4(kept.constData(), kept.size()).toLower().simplified();
}

}  // namespace kx

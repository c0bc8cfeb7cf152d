// The field rules of the sign-in, registration, password and security-question forms,
// checked before anything is sent. Each check gives none when the value is acceptable,
// else the message to show under the field (the first rule that fails). Lengths are
// UTF-16 code units of the text, except the password's byte limit.
#pragma once

#include <QString>

#include <optional>

namespace kx {

class AuthValidators {
public:
    using Message = std::optional<QString>;

    // An e-mail address or a user name.
    static Message login(const QString& text);
    static Message email(const QString& text);
    // The display name.
    static Message name(const QString& text);
    // Untrimmed: spaces count. The service stores at most 72 bytes of UTF-8.
    static Message newPassword(const QString& text);
    // Compared exactly, without trimming.
    static Message confirmPassword(const QString& password, const QString& repeat);
    static Message question(const QString& text);
    static Message answer(const QString& text);

    // The form in which two answers count as the same: without Vietnamese marks, lower
    // case, white space runs as one space, trimmed.
    static QString normalizeAnswer(const QString& text);
};

}  // namespace kx

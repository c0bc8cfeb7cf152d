/*
 * Holds the decisions of the security-question form as functions without state. Before a save, one
 * picks the starting entry, one chooses the list of presets and one checks the three inputs; after
 * a failed save, the last sorts the exception into a field error or a form message. Both error
 * functions use the keys "question", "answer" and "current", which the form reads back by name.
 */
#include "features/account/security/security_question_rules.h"

#include "core/network/api_exception.h"
#include "features/account/security/change_password_rules.h"
#include "services/session/auth_error_text.h"
#include "services/session/auth_models.h"
#include "services/account_forms/auth_validators.h"
#include "services/account_forms/question_picker.h"

namespace kx {

QuestionChoice initialQuestionChoice(const std::optional<QString>& current, const QStringList& presets) {
    // A question of blanks only becomes empty here and counts as none set.
    const QString question = current.value_or(QString()).trimmed();
    if (question.isEmpty())
        return {presets.isEmpty() ? ownQuestionValue : 0, QString()};
    // The first match wins. With presets "A" and "B", " B " gives entry 1 and no text, while "C"
    // gives the own-question entry with "C" filled in.
    for (qsizetype i = 0; i < presets.size(); ++i) {
        if (presets.at(i).trimmed() == question)
            return {int(i), QString()};
    }
    return {ownQuestionValue, question};
}

QStringList securityQuestionPresets(const QStringList& suggestions) {
    return suggestions.isEmpty() ? builtInSuggestedQuestions() : suggestions;
}

FormErrors validateSecurityQuestion(const QString& answer, const QString& currentPassword, const QString& question) {
    // The checks don't stop at the first error, so one submit can mark all three fields.
    FormErrors errors;
    if (const auto questionError = AuthValidators::question(question))
        errors.fields.insert(QStringLiteral("question"), *questionError);
    if (const auto answerError = AuthValidators::answer(answer))
        errors.fields.insert(QStringLiteral("answer"), *answerError);
    if (const auto currentError = currentPasswordError(currentPassword))
        errors.fields.insert(QStringLiteral("current"), *currentError);
    return errors;
}

FormErrors securityQuestionErrors(std::exception_ptr error) {
    FormErrors errors;
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ApiException& failure) {
        if (failure.code() == u"WRONG_PASSWORD") {
            errors.fields.insert(QStringLiteral("current"), QStringLiteral("Mật khẩu hiện tại không đúng."));
            return errors;
        }
        if (failure.code() == u"ANSWER_TOO_SHORT") {
            errors.fields.insert(QStringLiteral("answer"), QStringLiteral("Câu trả lời cần ít nhất 3 ký tự."));
            return errors;
        }
    } catch (...) {
    }
    // Reached by other service codes, other exceptions and a null pointer, so a failed save always
    // sets a message or a field.
    errors.message = authErrorText(error);
    return errors;
}

}  // namespace kx

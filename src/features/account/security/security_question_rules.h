// The rules and texts of the security-question form: which entry the picker starts on,
// the checks before saving and the texts for the service's refusals.
#pragma once

#include "features/account/security/form_errors.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace kx {

struct QuestionChoice {
    int selected = 0;     // an index into the presets, or -1 for a question of one's own
    QString ownQuestion;  // the own-question field's text

    friend bool operator==(const QuestionChoice&, const QuestionChoice&) = default;
};

// The picker's entry for the question in use: the preset it equals once both are trimmed,
// else the own-question entry with the trimmed question filled in. Without a question in
// use: the first preset (or the own-question entry when there are none).
QuestionChoice initialQuestionChoice(const std::optional<QString>& current, const QStringList& presets);

// The questions the picker offers: the service's suggestions, else the built-in ones.
QStringList securityQuestionPresets(const QStringList& suggestions);

// Field errors only ("question", "answer", "current"); never a message.
FormErrors validateSecurityQuestion(const QString& answer, const QString& currentPassword, const QString& question);

// The errors for a failed save: a field for the refusals that belong to one, else a message.
FormErrors securityQuestionErrors(std::exception_ptr error);

}  // namespace kx

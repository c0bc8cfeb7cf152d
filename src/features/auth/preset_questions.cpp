/*
 * Offers the built-in questions from the start and replaces them once the provider shows data;
 * both constructors meet in attach(), whose subscription passes each update through
 * presetQuestions() to setQuestions().
 */
#include "features/auth/preset_questions.h"

#include "services/session/auth_models.h"
#include "services/session/auth_providers.h"

namespace kx {

QStringList presetQuestions(const AsyncValue<QStringList>& suggested) {
    return suggested.showsData() ? suggested.value() : builtInSuggestedQuestions();
}

PresetQuestions::PresetQuestions(QObject* parent) : QObject(parent), m_questions(builtInSuggestedQuestions()) {
    attach(ProviderContainer::global());
}

PresetQuestions::PresetQuestions(ProviderContainer& container, QObject* parent)
    : QObject(parent), m_questions(builtInSuggestedQuestions()) {
    attach(&container);
}

void PresetQuestions::attach(ProviderContainer* container) {
    if (!container)
        return;
    // The callback uses `this`; m_subscription is declared after m_questions, so it is destroyed
    // first, while the list still exists.
    m_subscription = container->listen(
        suggestedQuestionsProvider,
        [this](const AsyncValue<QStringList>& suggested) { setQuestions(presetQuestions(suggested)); }, true);
}

void PresetQuestions::setQuestions(const QStringList& questions) {
    if (questions == m_questions)
        return;
    m_questions = questions;
    emit questionsChanged();
}

}  // namespace kx

/*
 * Holds a form's errors and its busy flag, and signals only through the setters, which compare
 * first, and through validation, which signals on each call. Operations go through runBusy, which
 * brackets them with the flag.
 */
#include "features/auth/auth_form_state.h"

#include <algorithm>

namespace kx {

AuthFormState::AuthFormState(QObject* parent) : QObject(parent) {}

std::optional<QString> AuthFormState::fieldError(const QString& key) const {
    const auto it = m_fieldErrors.find(key);
    return it == m_fieldErrors.end() ? std::nullopt : it->second;
}

QVariantMap AuthFormState::fieldErrorMap() const {
    QVariantMap map;
    for (const auto& [key, error] : m_fieldErrors) {
        if (error)
            map.insert(key, *error);
    }
    return map;
}

bool AuthFormState::applyValidation(FieldErrors results) {
    m_fieldErrors = std::move(results);
    m_generalError.reset();
    emit errorsChanged();
    // An entry whose value is empty counts as passed, and so does an empty map: applying {} clears
    // the errors and returns true.
    return std::none_of(m_fieldErrors.begin(), m_fieldErrors.end(), [](const auto& entry) { return entry.second.has_value(); });
}

void AuthFormState::fieldEdited(const QString& key) {
    const auto it = m_fieldErrors.find(key);
    const bool fieldSet = it != m_fieldErrors.end() && it->second.has_value();
    if (!fieldSet && !m_generalError)
        return;
    if (fieldSet)
        it->second.reset();
    m_generalError.reset();
    emit errorsChanged();
}

void AuthFormState::setGeneralError(std::optional<QString> text) {
    if (text == m_generalError)
        return;
    m_generalError = std::move(text);
    emit errorsChanged();
}

void AuthFormState::setBusy(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

QCoro::Task<bool> AuthFormState::runBusy(QPointer<AuthFormState> form, std::function<QCoro::Task<>()> operation) {
    // This check and the setBusy below run without a suspension between them, so two submits can't
    // both get through.
    if (!form || form->m_busy)
        co_return false;
    form->setBusy(true);
    std::exception_ptr failure;
    try {
        QCoro::Task<> running = operation();
        co_await std::move(running);
    } catch (...) {
        // The failure is stored because co_await and the flag's reset come first; it is rethrown
        // once the form is no longer busy.
        failure = std::current_exception();
    }
    if (form)
        form->setBusy(false);
    if (failure)
        std::rethrow_exception(failure);
    co_return true;
}

}  // namespace kx

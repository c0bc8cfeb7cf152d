/*
 * Builds the picker's entries and resolves a selection to a question. Presets use their index as
 * value and the own-question entry follows them, so its row equals the number of presets.
 */
#include "services/account_forms/question_picker.h"

#include <QVariantMap>

namespace kx {

QString ownQuestionLabel() {
    return QStringLiteral("Tự đặt câu hỏi…");
}

QString chosenQuestion(int selected, const QStringList& presets, const QString& ownQuestion) {
    if (selected != ownQuestionValue && selected >= 0 && selected < presets.size())
        return presets.at(selected);
    return ownQuestion;
}

void QuestionPickerState::setQuestions(const QStringList& questions) {
    if (questions == m_questions)
        return;
    // The row depends on the list as well as the value: with value -1, going from 3 to 5 presets
    // moves it from 3 to 5. It is therefore read before the list is replaced and compared
    // afterwards.
    const int before = currentIndex();
    m_questions = questions;
    emit entriesChanged();
    if (currentIndex() != before)
        emit currentIndexChanged();
}

void QuestionPickerState::setValue(int value) {
    if (value == m_value)
        return;
    m_value = value;
    emit currentIndexChanged();
}

QVariantList QuestionPickerState::entries() const {
    QVariantList list;
    for (qsizetype i = 0; i < m_questions.size(); ++i)
        list.append(QVariantMap{{QStringLiteral("text"), m_questions.at(i)}, {QStringLiteral("value"), int(i)}});
    list.append(QVariantMap{{QStringLiteral("text"), ownQuestionLabel()}, {QStringLiteral("value"), ownQuestionValue}});
    return list;
}

int QuestionPickerState::currentIndex() const {
    if (m_value >= 0 && m_value < m_questions.size())
        return m_value;
    return int(m_questions.size());
}

QVariant QuestionPickerState::valueAt(int index) const {
    // An index equal to the size is valid: it is the own-question row.
    if (index < 0 || index > m_questions.size())
        return {};
    return index == m_questions.size() ? ownQuestionValue : index;
}

}  // namespace kx

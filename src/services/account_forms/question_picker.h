// The preset security questions of the sign-in forms: what the picker offers and which
// question a form's choice stands for. A form keeps the selected index (0 at start, -1
// for a question of the user's own) and a text field for its own question.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace kx {

// The picker's last entry, which stands for a question of the user's own (value -1).
inline constexpr int ownQuestionValue = -1;
QString ownQuestionLabel();

// The question a form's choice stands for: the preset at the selected index when there is
// one there, else the own question as typed.
QString chosenQuestion(int selected, const QStringList& presets, const QString& ownQuestion);

// What QuestionPicker binds to: one entry per question, {text, value} with the index as
// its value, then the own-question entry; and which entry shows for the selected value
// (a value that names no preset shows the own-question entry, as it counts as one).
class QuestionPickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList questions READ questions WRITE setQuestions NOTIFY entriesChanged)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY currentIndexChanged)
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)

public:
    using QObject::QObject;

    QStringList questions() const { return m_questions; }
    void setQuestions(const QStringList& questions);
    int value() const { return m_value; }
    void setValue(int value);

    QVariantList entries() const;
    int currentIndex() const;
    // The value of the entry at `index`; undefined (no value) outside the entries.
    Q_INVOKABLE QVariant valueAt(int index) const;

signals:
    void entriesChanged();
    void currentIndexChanged();

private:
    QStringList m_questions;
    int m_value = 0;
};

}  // namespace kx

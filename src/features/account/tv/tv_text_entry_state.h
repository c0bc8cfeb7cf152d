// The TV on-screen keyboard's text: character keys with a one-shot upper case, a space
// that never leads or doubles, removing a whole character, suggestions and a hardware
// keyboard. Lengths count code points; only additions stop at the maximum.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace kx {

// The keys' characters in their order: four rows of ten.
inline const QString tvEntryKeys = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789-_.@");
inline constexpr int tvEntryMaxLength = 60;

class TvTextEntryState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool upper READ upper NOTIFY changed)
    Q_PROPERTY(QStringList keys READ keys CONSTANT)

public:
    explicit TvTextEntryState(QObject* parent = nullptr);

    // The text to edit; the first call only (before any edit) counts.
    Q_INVOKABLE void start(const QString& initialText);

    QString text() const { return m_text; }
    bool upper() const { return m_upper; }
    QStringList keys() const;

    // A character key: appended (upper-cased once after "Aa") below the maximum.
    Q_INVOKABLE void type(const QString& character);
    Q_INVOKABLE void toggleUpper();
    Q_INVOKABLE void space();
    Q_INVOKABLE void backspace();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void suggest(const QString& suggestion);
    // A key event the focused control left: a typed character or Backspace is taken
    // (also when it changes nothing); anything else is not.
    Q_INVOKABLE bool hardwareKey(int key, const QString& text, int modifiers, bool down = true);

signals:
    void changed();

private:
    bool full() const;
    void set(QString text, bool upper);

    QString m_text;
    bool m_upper = false;
    bool m_started = false;
};

}  // namespace kx

/*
 * Holds the text and the upper-case flag behind the on-screen keyboard. On-screen and hardware
 * keys alike work out a new text and pass it to `set`, the one place that stores both and emits
 * `changed`.
 */
#include "features/account/tv/tv_text_entry_state.h"

#include "ui/tv/tv_hardware_keys.h"
#include "services/search/tv_search_text.h"

namespace kx {

TvTextEntryState::TvTextEntryState(QObject* parent) : QObject(parent) {}

void TvTextEntryState::start(const QString& initialText) {
    if (m_started)
        return;
    m_started = true;
    set(initialText, m_upper);
}

QStringList TvTextEntryState::keys() const {
    QStringList keys;
    for (QChar c : tvEntryKeys)
        keys.append(QString(c));
    return keys;
}

bool TvTextEntryState::full() const {
    // Counts code points, not UTF-16 units: an emoji stored as a surrogate pair counts once.
    return m_text.toUcs4().size() >= tvEntryMaxLength;
}

void TvTextEntryState::set(QString text, bool upper) {
    // Set before the comparison, so even an edit that changes nothing makes a later `start`
    // ineffective.
    m_started = true;
    if (text == m_text && upper == m_upper)
        return;
    m_text = std::move(text);
    m_upper = upper;
    emit changed();
}

void TvTextEntryState::type(const QString& character) {
    // At 60 code points the key is dropped whole, and a pending upper case stays pending.
    if (full())
        return;
    set(m_text + (m_upper ? character.toUpper() : character), false);
}

void TvTextEntryState::toggleUpper() {
    set(m_text, !m_upper);
}

void TvTextEntryState::space() {
    if (full())
        return;
    set(tvSearchSpace(m_text), m_upper);
}

void TvTextEntryState::backspace() {
    set(tvSearchBackspace(m_text), m_upper);
}

void TvTextEntryState::clear() {
    set(QString(), m_upper);
}

void TvTextEntryState::suggest(const QString& suggestion) {
    set(suggestion, m_upper);
}

bool TvTextEntryState::hardwareKey(int key, const QString& text, int modifiers, bool down) {
    const TvKeyPress press{down, key, text, Qt::KeyboardModifiers(modifiers)};
    if (const std::optional<QString> character = tvHardwareChar(press)) {
        // A hardware character arrives with its own case, so `m_upper` is neither applied nor used
        // up.
        if (!full())
            set(m_text + *character, m_upper);
        // Reported as taken even when the text is full.
        return true;
    }
    if (tvHardwareBackspace(press)) {
        backspace();
        return true;
    }
    return false;
}

}  // namespace kx

/*
 * Keeps headers as a list of name and value pairs in the order first set, with names compared
 * without regard to case. Every lookup and change goes through one linear search, so a name
 * appears at most once.
 */
#include "platform/http/http_headers.h"

namespace kx::http {

HttpHeaders::HttpHeaders(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries)
        set(entry.first, entry.second);
}

qsizetype HttpHeaders::indexOf(const QString& name) const {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void HttpHeaders::set(const QString& name, const QString& value) {
    const qsizetype index = indexOf(name);
    // Only the value is replaced: setting "accept" after "Accept" keeps the first spelling and
    // position.
    if (index >= 0)
        m_entries[index].second = value;
    else
        m_entries.append({name, value});
}

std::optional<QString> HttpHeaders::find(const QString& name) const {
    const qsizetype index = indexOf(name);
    if (index < 0)
        return std::nullopt;
    return m_entries[index].second;
}

void HttpHeaders::remove(const QString& name) {
    const qsizetype index = indexOf(name);
    if (index >= 0)
        m_entries.removeAt(index);
}

// Values from `other` win on shared names; the remaining headers stay.
void HttpHeaders::setAll(const HttpHeaders& other) {
    for (const Entry& entry : other.m_entries)
        set(entry.first, entry.second);
}

}  // namespace kx::http

// Header fields of a request or an answer: names compare without regard to case, one
// value per name (a later set replaces), and the order of first setting is kept.
#pragma once

#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

namespace kx::http {

class HttpHeaders {
public:
    using Entry = std::pair<QString, QString>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Entry> entries);

    void set(const QString& name, const QString& value);
    std::optional<QString> find(const QString& name) const;
    // The value, or an empty text when the field is absent.
    QString value(const QString& name) const { return find(name).value_or(QString()); }
    bool contains(const QString& name) const { return find(name).has_value(); }
    void remove(const QString& name);
    // Sets every field of `other`, replacing fields of the same name.
    void setAll(const HttpHeaders& other);

    const QList<Entry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

    friend bool operator==(const HttpHeaders&, const HttpHeaders&) = default;

private:
    qsizetype indexOf(const QString& name) const;
    QList<Entry> m_entries;
};

}  // namespace kx::http

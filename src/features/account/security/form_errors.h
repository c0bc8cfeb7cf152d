// The error state of one account form: texts under fields by key ("current", "next",
// "confirm", "question", "answer"), a form-level message, and whether the form should
// offer to sign in again (the session has ended).
#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace kx {

struct FormErrors {
    QMap<QString, QString> fields;
    std::optional<QString> message;
    bool signInAgain = false;

    std::optional<QString> field(const QString& key) const {
        const auto found = fields.constFind(key);
        return found == fields.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }
    // The flag does not count.
    bool isEmpty() const { return fields.isEmpty() && !message; }

    friend bool operator==(const FormErrors&, const FormErrors&) = default;
};

}  // namespace kx

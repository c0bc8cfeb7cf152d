// The body of a request: none, a JSON value, raw bytes of a given type, or a multipart
// form. Bodies are values: sending one twice (a resend) encodes it afresh.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace kx::http {

class MultipartForm {
public:
    struct Part {
        QString name;
        QByteArray data;
        QString fileName;     // empty for a plain field
        QString contentType;  // empty for a plain field
    };

    void addField(const QString& name, const QString& value);
    void addFile(const QString& name, const QString& fileName, const QString& contentType, const QByteArray& data);
    const QList<Part>& parts() const { return m_parts; }

    friend bool operator==(const MultipartForm&, const MultipartForm&) = default;

private:
    QList<Part> m_parts;
};

class RequestBody {
public:
    enum class Kind { none, json, bytes, multipart };

    // What goes on the wire.
    struct Encoded {
        QByteArray contentType;  // empty when there is no body
        QByteArray data;
    };

    RequestBody() = default;
    RequestBody(const QJsonObject& object);  // NOLINT: a JSON map is the usual body
    RequestBody(const QJsonArray& array);    // NOLINT
    RequestBody(const MultipartForm& form);  // NOLINT
    static RequestBody json(const QJsonValue& value);
    static RequestBody bytes(const QByteArray& data, const QString& contentType);

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::none; }
    const QJsonValue& jsonValue() const { return m_json; }
    const MultipartForm& form() const { return m_form; }

    // The bytes and content type; a multipart form gets a new random boundary each time.
    Encoded encode() const;

    friend bool operator==(const RequestBody&, const RequestBody&) = default;

private:
    Kind m_kind = Kind::none;
    QJsonValue m_json;
    QByteArray m_bytes;
    QString m_contentType;
    MultipartForm m_form;
};

}  // namespace kx::http

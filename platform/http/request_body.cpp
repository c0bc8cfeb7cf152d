/*
 * Holds a request's body as a plain value and turns it into bytes and a content type when encode()
 * is called. Constructors and factories only record a kind with its payload, and encode() picks
 * the payload by that kind. In a multipart form, a part's content type decides whether it is
 * written as a file or a plain field.
 */
#include "platform/http/request_body.h"

#include <QJsonDocument>
#include <QRandomGenerator>

namespace kx::http {

namespace {

// A quoted parameter of Content-Disposition: quotes and line breaks would end it early.
QByteArray quoted(const QString& text) {
    QByteArray out = text.toUtf8();
    // The text a"b goes out as "a%22b", in UTF-8.
    out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + out + '"';
}

QByteArray encodeJson(const QJsonValue& value) {
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A bare value: encoded inside an array, then unwrapped.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For the number 5, wrapped is [5], three bytes long, so mid(1, 1) leaves 5.
    return wrapped.mid(1, wrapped.size() - 2);
}

}  // namespace

void MultipartForm::addField(const QString& name, const QString& value) {
    m_parts.append({name, value.toUtf8(), {}, {}});
}

void MultipartForm::addFile(const QString& name, const QString& fileName, const QString& contentType,
                            const QByteArray& data) {
    // The fallback keeps the type non-empty, since encode() writes a part with an empty type as a
    // plain field, without its file name.
    m_parts.append({name, data, fileName, contentType.isEmpty() ? QStringLiteral("application/octet-stream") : contentType});
}

RequestBody::RequestBody(const QJsonObject& object) : m_kind(Kind::json), m_json(object) {}
RequestBody::RequestBody(const QJsonArray& array) : m_kind(Kind::json), m_json(array) {}
RequestBody::RequestBody(const MultipartForm& form) : m_kind(Kind::multipart), m_form(form) {}

RequestBody RequestBody::json(const QJsonValue& value) {
    RequestBody body;
    body.m_kind = Kind::json;
    body.m_json = value;
    return body;
}

RequestBody RequestBody::bytes(const QByteArray& data, const QString& contentType) {
    RequestBody body;
    body.m_kind = Kind::bytes;
    body.m_bytes = data;
    body.m_contentType = contentType;
    return body;
}

RequestBody::Encoded RequestBody::encode() const {
    switch (m_kind) {
    case Kind::none:
        return {};
    case Kind::json:
        return {"application/json", encodeJson(m_json)};
    case Kind::bytes:
        return {m_contentType.toUtf8(), m_bytes};
    case Kind::multipart: {
        const QByteArray boundary =
            "kx-boundary-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        QByteArray data;
        for (const MultipartForm::Part& part : m_form.parts()) {
            data += "--" + boundary + "\r\n";
            data += "Content-Disposition: form-data; name=" + quoted(part.name);
            // Tests the type, not the file name, so a file with an empty name still gets a
            // filename parameter.
            if (!part.contentType.isEmpty())
                data += "; filename=" + quoted(part.fileName);
            data += "\r\n";
            if (!part.contentType.isEmpty())
                data += "Content-Type: " + part.contentType.toUtf8() + "\r\n";
            // The empty line ends the part's headers; the line break after the data belongs to the
            // next delimiter, not to the content.
            data += "\r\n" + part.data + "\r\n";
        }
        // A form without parts comes out as this closing line alone.
        data += "--" + boundary + "--\r\n";
        return {"multipart/form-data; boundary=" + boundary, data};
    }
    }
    return {};
}

}  // namespace kx::http

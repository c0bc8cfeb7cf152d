// The writing box of a title's comments, for a top-level comment or a reply: nothing
// while the loaded configuration has comments off, the sign-in button while signed out,
// else the field with its counter, the send control and the error or note under it.
// The text is kept cut at 1000 UTF-16 units here, so the field, the counter and the
// send rule agree. A refused ban is remembered as long as this box lives.
//
//   CommentComposerState { id: composer; view: root; movieId: ...; parentId: "" }
#pragma once

#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace kx {

class ProviderContainer;

class CommentComposerState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString movieId READ movieId WRITE setMovieId NOTIFY changed)
    // Empty for a top-level comment.
    Q_PROPERTY(QString parentId READ parentId WRITE setParentId NOTIFY changed)
    // "hidden", "login" or "composer".
    Q_PROPERTY(QString mode READ mode NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // "<length>/1000".
    Q_PROPERTY(QString counter READ counter NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    // Under the box; empty for none.
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit CommentComposerState(QObject* parent = nullptr);
    ~CommentComposerState() override;

    QString movieId() const { return m_movieId; }
    void setMovieId(const QString& id);
    QString parentId() const { return m_parentId; }
    void setParentId(const QString& id);
    QString mode() const;
    QString text() const { return m_text; }
    QString counter() const;
    bool sending() const { return m_sending; }
    QString error() const { return m_error; }

    Q_INVOKABLE void open();
    void open(ProviderContainer& container);

    // The field's text as typed: kept cut at 1000 units; the text the field should show.
    Q_INVOKABLE QString edit(const QString& text);
    // Sends the trimmed text unless sending, empty or too long, or while a ban lasts.
    Q_INVOKABLE void send();
    Q_INVOKABLE void signIn();

    QCoro::Task<> sendAsync();

signals:
    void changed();
    // The field is emptied after a post.
    void cleared();
    void posted();

private:
    struct Held;
    void setError(const QString& error);

    std::unique_ptr<Held> m_held;
    QString m_movieId;
    QString m_parentId;
    QString m_text;
    bool m_sending = false;
    QString m_error;
    std::optional<QDateTime> m_bannedUntil;
    QString m_bannedMessage;
};

}  // namespace kx

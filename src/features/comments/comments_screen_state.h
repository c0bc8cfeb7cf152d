// The comments page of a title ("/phim/:alias/binh-luan"): off while no configuration is
// loaded or its comments switch is off; else the title detail's loading, error or
// missing title, then the body for the title. A notification's thread and comment
// ("luong", "bl") are handed to the comment state once, after the current task.
#pragma once

#include "ui/screen_view_state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class ProviderContainer;
class Router;

class CommentsScreenState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString movieAlias READ alias WRITE setAlias NOTIFY changed)
    Q_PROPERTY(QString threadId READ threadId WRITE setThreadId NOTIFY changed)
    Q_PROPERTY(QString highlightId READ highlightId WRITE setHighlightId NOTIFY changed)
    // "off", "loading", "error", "notFound" or "ready".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(QString movieId READ movieId NOTIFY changed)
    Q_PROPERTY(QString movieName READ movieName NOTIFY changed)

public:
    explicit CommentsScreenState(QObject* parent = nullptr);
    ~CommentsScreenState() override;

    QString alias() const { return m_alias; }
    void setAlias(const QString& alias);
    QString threadId() const { return m_threadId; }
    void setThreadId(const QString& id);
    QString highlightId() const { return m_highlightId; }
    void setHighlightId(const QString& id);
    QString status() const;
    QString movieId() const;
    QString movieName() const;

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    // Loads the title detail again.
    Q_INVOKABLE void retry();
    // Pops when there is a page to pop, else the title page.
    Q_INVOKABLE void back();

signals:
    void changed();

private:
    struct Held;
    void followDetail();
    void handOverDeepLink();

    std::unique_ptr<Held> m_held;
    QString m_alias;
    QString m_threadId;
    QString m_highlightId;
    bool m_deepLinkHanded = false;
};

}  // namespace kx

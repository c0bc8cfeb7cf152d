// The watch-history page ("/lich-su-xem") on phone and desktop: entries grouped by day,
// further pages near the end, removal with a five-second undo and clearing after a
// question. HistoryScreenState follows the history while the page is open.
#pragma once

#include "features/library/library_view_values.h"
#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace kx {

class HistoryController;
class ProviderContainer;
class Router;

class HistoryScreenState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "error", "empty" or "list".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    // The day list in order: maps of "kind" "header" with "label" and "first", or of
    // "kind" "row" with "row" (a LibraryHistoryRow) and "entry" (its index for openEntry).
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    // The service lets the user remove entries and clear the history.
    Q_PROPERTY(bool editSupported READ editSupported NOTIFY changed)
    // "Xóa lịch sử": editing supported and a loaded list that is not empty.
    Q_PROPERTY(bool clearShown READ clearShown NOTIFY changed)
    // The line that ends the list: "none", "spinner" or "retry".
    Q_PROPERTY(QString endLine READ endLine NOTIFY changed)
    Q_PROPERTY(kx::LibraryErrorTexts errorTexts READ errorTexts NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    // The TV list: maps of "kind" "header" with "label" and "first", or of "kind" "pair"
    // with "left" and, when there is one, "right" (each a map of "row", a LibraryHistoryRow,
    // "entry", its index for openEntry, "episodeId" and "movieTitle").
    Q_PROPERTY(QVariantList tvLines READ tvLines NOTIFY changed)

public:
    // Closer to the end than this, the next page is asked for.
    static constexpr qreal loadMoreDistance = 400;
    static constexpr qreal tvLoadMoreDistance = 500;

    explicit HistoryScreenState(QObject* parent = nullptr);
    ~HistoryScreenState() override;

    // Starts following the history in the view's container.
    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    // The list's offset and its maximum: near the end the next page is asked for (not
    // while the last one failed: its retry line asks).
    Q_INVOKABLE void scrolled(qreal offset, qreal maxExtent, qreal distance = loadMoreDistance);
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void openEntry(int entry);
    // The row's remove action: the title leaves the list; "Hoàn tác" for five seconds.
    Q_INVOKABLE void remove(const QString& movieId);
    // TV: asks first, then takes the title out and deletes it at once, without undo.
    Q_INVOKABLE void removeConfirmed(const QString& movieId, const QString& movieTitle);
    // Asks first; clears the whole history when confirmed.
    Q_INVOKABLE void clear();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void explore();
    // Pops when there is a page to pop, else the account page.
    Q_INVOKABLE void back();

    QString bodyView() const;
    QVariantList lines() const;
    bool editSupported() const;
    bool clearShown() const;
    QString endLine() const;
    LibraryErrorTexts errorTexts() const;
    bool refreshing() const;
    QVariantList tvLines() const;

signals:
    void changed();

private:
    struct Held;
    // Asks the destructive question, then runs the edit; tells a failure (or `doneText`).
    QCoro::Task<> editAfterQuestion(QString title, QString message, QString confirmLabel,
                                    std::function<QCoro::Task<>(HistoryController&)> edit, QString doneText);

    std::unique_ptr<Held> m_held;
};

}  // namespace kx

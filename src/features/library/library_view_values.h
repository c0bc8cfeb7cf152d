// What the favourite cell, the history row, the sort menu and the error view show: every
// text and choice worked out here, so the QML views only lay them out.
#pragma once

#include "data/models/favorite.h"
#include "data/models/history.h"
#include "features/library/library_logic.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>

namespace kx {

class LibraryFavoriteCell {
    Q_GADGET
    QML_VALUE_TYPE(libraryFavoriteCell)
    Q_PROPERTY(QString movieId MEMBER movieId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString poster MEMBER poster)
    Q_PROPERTY(QString newLabel MEMBER newLabel)
    Q_PROPERTY(QString metaLine MEMBER metaLine)
    Q_PROPERTY(QString removeLabel MEMBER removeLabel)

public:
    QString movieId;
    QString title;
    QString poster;
    QString newLabel;     // the gold badge, empty for none
    QString metaLine;     // the watch state, else when it was added; empty for none
    QString removeLabel;  // "Bỏ yêu thích <title>"

    static LibraryFavoriteCell of(const FavoriteItem& item, const QDateTime& now);
    friend bool operator==(const LibraryFavoriteCell&, const LibraryFavoriteCell&) = default;
};

class LibraryHistoryRow {
    Q_GADGET
    QML_VALUE_TYPE(libraryHistoryRow)
    Q_PROPERTY(QString movieId MEMBER movieId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString meta MEMBER meta)
    Q_PROPERTY(QString infoLine MEMBER infoLine)
    Q_PROPERTY(QString thumb MEMBER thumb)
    Q_PROPERTY(double progress MEMBER progress)
    Q_PROPERTY(QString openLabel MEMBER openLabel)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString removeLabel MEMBER removeLabel)

public:
    QString movieId;
    QString title;     // "<title> · <episode>"
    QString meta;      // time left or done
    QString infoLine;  // when and where it was watched; empty for none
    QString thumb;     // the episode's picture, else the poster
    double progress = 0;
    QString openLabel;    // "Xem tiếp <title>"
    QString description;  // what the row shows besides its title, read after its name
    QString removeLabel;  // "Xóa <movie title> khỏi lịch sử"

    static LibraryHistoryRow of(const HistoryItem& item, const QDateTime& now);
    friend bool operator==(const LibraryHistoryRow&, const LibraryHistoryRow&) = default;
};

class LibrarySortChoice {
    Q_GADGET
    QML_VALUE_TYPE(librarySortChoice)
    Q_PROPERTY(int value MEMBER value)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool current MEMBER current)

public:
    int value = 0;  // a FavoriteSort
    QString label;
    bool current = false;  // shown in gold

    // The menu's items, in the order offered.
    static QList<LibrarySortChoice> menu(const QList<FavoriteSort>& options, FavoriteSort current);
    friend bool operator==(const LibrarySortChoice&, const LibrarySortChoice&) = default;
};

class LibraryErrorTexts {
    Q_GADGET
    QML_VALUE_TYPE(libraryErrorTexts)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(bool offline MEMBER offline)

public:
    QString title;         // "Không có kết nối mạng" or "Không tải được dữ liệu"
    QString message;       // the service's message, empty for other failures
    bool offline = false;  // shows the no-network icon

    static LibraryErrorTexts of(const std::exception_ptr& error);
    friend bool operator==(const LibraryErrorTexts&, const LibraryErrorTexts&) = default;
};

}  // namespace kx

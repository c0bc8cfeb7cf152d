// What the chapter picker's sheet or dialog binds to: the group of 100 on show, its
// header and rows, and the moves, over StoryChapterPickerState; the story's parts come
// from the story's detail.
#pragma once

#include "features/story/story_chapter_picker_state.h"
#include "platform/provider/provider_container.h"
#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace kx {

class StoryChapterPickerView : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "error" or "list".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool previousEnabled READ previousEnabled NOTIFY changed)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY changed)
    Q_PROPERTY(bool partsShown READ partsShown NOTIFY changed)
    Q_PROPERTY(int from READ from NOTIFY changed)
    // Maps of "kind" ("part" with "title" and "key", or "chapter" with "n", "label",
    // "current", "hasAudio" and "key").
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    // Where the list starts the first time a group shows.
    Q_PROPERTY(double firstOffset READ firstOffset NOTIFY changed)
    // TV: "Chương hiện tại" leads back while another group is on show.
    Q_PROPERTY(bool currentAway READ currentAway NOTIFY changed)
    // TV: the grid's cells, maps of "n", "current", "spoken" and "key".
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
    // TV: the cell that takes the first focus: the current chapter's, else the first.
    Q_PROPERTY(int focusIndex READ focusIndex NOTIFY changed)
    // TV: with two parts or more, maps of "key", "label", "spoken", "selected", "fromN".
    Q_PROPERTY(QVariantList partChips READ partChips NOTIFY changed)

public:
    explicit StoryChapterPickerView(QObject* parent = nullptr);
    ~StoryChapterPickerView() override;

    // Starts on the group of `current`; a `total` below 1 means none is known.
    Q_INVOKABLE void start(const QString& slug, qint64 current, qint64 total);
    void start(ProviderContainer& container, const QString& slug, qint64 current, std::optional<qint64> total);

    QString bodyView() const { return m_state ? m_state->bodyView() : QStringLiteral("loading"); }
    QString title() const { return m_state ? m_state->title() : QString(); }
    bool previousEnabled() const { return m_state && m_state->previousEnabled(); }
    bool nextEnabled() const { return m_state && m_state->nextEnabled(); }
    bool partsShown() const { return m_state && m_state->partsShown(); }
    int from() const { return m_state ? int(m_state->from()) : 1; }
    QVariantList entries() const;
    double firstOffset() const { return m_state ? m_state->firstOffset() : 0; }
    bool currentAway() const { return m_state && m_state->currentGroupAway(); }
    QVariantList cells() const;
    int focusIndex() const;
    QVariantList partChips() const;

    Q_INVOKABLE void goPrevious();
    Q_INVOKABLE void goNext();
    Q_INVOKABLE void retry();
    // TV: to the first group, back to the current chapter's, to a part's.
    Q_INVOKABLE void goFirst();
    Q_INVOKABLE void goCurrent();
    Q_INVOKABLE void goPart(qint64 fromN);
    // Opens the part sheet and moves to the group of the part picked.
    Q_INVOKABLE void pickPart();

signals:
    void changed();

private:
    QCoro::Task<> pickPartNow();

    std::unique_ptr<StoryChapterPickerState> m_state;
    QList<StoryPart> m_parts;
    qint64 m_current = 1;
    ProviderSubscription m_storySub;
};

}  // namespace kx

// The story page on phone and desktop: the story's facts, reading on from the chapter
// last read, the favourite, the voice of this story, and the chapter list in pages of
// 50 with a pager, a page dialog, a part pick and a jump box.
#pragma once

#include "data/models/story.h"
#include "features/story/story_error_view.h"
#include "platform/provider/async_value.h"
#include "platform/provider/provider_container.h"
#include "ui/passing_text.h"
#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kx {

class ProviderContainer;
class Router;

// The paging of a chapter list in pages of 50.
struct StoryChapterPaging {
    static constexpr qint64 pageSize = 50;
    // Chapters `count`: pages rounded up, 1 when there are none.
    static qint64 pageCount(qint64 count);
    // The page holding chapter `n` (below 1 counts as 1) starts here.
    static qint64 pageStartOf(qint64 n);
    static qint64 pageOf(qint64 pageStart) { return (pageStart - 1) / pageSize + 1; }
    static qint64 startOfPage(qint64 page) { return page * pageSize - (pageSize - 1); }
};

class StoryDetailState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY changed)
    // "loading", "error" or "story".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(kx::StoryErrorTexts errorTexts READ errorTexts NOTIFY changed)
    // A map of the story's facts: "title", "author", "authorLinked", "authorSpoken",
    // "series", "count", "hasAudio", "hasMovie", "partsShown".
    Q_PROPERTY(QVariantMap facts READ facts NOTIFY changed)
    Q_PROPERTY(QString resumeLabel READ resumeLabel NOTIFY changed)
    Q_PROPERTY(bool resumeEnabled READ resumeEnabled NOTIFY changed)
    Q_PROPERTY(bool favorite READ favorite NOTIFY changed)
    // Maps of "key", "label", "selected", "spoken".
    Q_PROPERTY(QVariantList voiceChips READ voiceChips NOTIFY changed)
    Q_PROPERTY(QString jumpError READ jumpError NOTIFY changed)
    Q_PROPERTY(QString partButtonLabel READ partButtonLabel NOTIFY changed)
    // The current part's title the part button shows, as its description for a screen
    // reader (its spoken label says what it does); empty without a titled part.
    Q_PROPERTY(QString currentPartTitle READ currentPartTitle NOTIFY changed)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(QString pagerLabel READ pagerLabel NOTIFY changed)
    Q_PROPERTY(QString pagerSpoken READ pagerSpoken NOTIFY changed)
    // The page the person moved to ("Trang 2 trên 25"), told to a screen reader as the
    // list changes under the focused pager button or part pick; empty again a moment
    // after the telling.
    Q_PROPERTY(QString pageTold READ pageTold NOTIFY toldChanged)
    // "spinner", "error", "list" or "empty".
    Q_PROPERTY(QString chaptersView READ chaptersView NOTIFY changed)
    Q_PROPERTY(kx::StoryErrorTexts chaptersErrorTexts READ chaptersErrorTexts NOTIFY changed)
    // Maps of "kind" ("part" with "title", or "chapter" with "n", "label", "reading",
    // "hasAudio", "spoken").
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    // TV: the read button's label ("Đọc từ đầu" without a chapter to read on from), the
    // second "Đọc từ đầu" (from a chapter above 1 to read on from) and "Nghe audio".
    Q_PROPERTY(QString tvResumeLabel READ tvResumeLabel NOTIFY changed)
    Q_PROPERTY(bool fromStartShown READ fromStartShown NOTIFY changed)
    Q_PROPERTY(bool fromStartEnabled READ fromStartEnabled NOTIFY changed)
    Q_PROPERTY(bool listenShown READ listenShown NOTIFY changed)
    // TV: "Chương 51–100 / 120" beside the chapter heading.
    Q_PROPERTY(QString tvRange READ tvRange NOTIFY changed)
    // TV: the part chips, maps of "key", "label", "spoken", "selected", "fromN".
    Q_PROPERTY(QVariantList tvParts READ tvParts NOTIFY changed)
    // TV: the paging chips, maps of "key", "label", "spoken", "enabled", "from".
    Q_PROPERTY(QVariantList tvPager READ tvPager NOTIFY changed)
    // TV: the grid's cells, maps of "n", "reading", "hasAudio", "spoken".
    Q_PROPERTY(QVariantList tvCells READ tvCells NOTIFY changed)
    // TV: the line under the grid naming the focused chapter; only it follows the focus.
    Q_PROPERTY(QString tvStatus READ tvStatus NOTIFY statusChanged)
    Q_PROPERTY(bool tvStatusNamed READ tvStatusNamed NOTIFY statusChanged)

public:
    explicit StoryDetailState(QObject* parent = nullptr);
    ~StoryDetailState() override;

    QString slug() const { return m_slug; }
    void setSlug(const QString& slug);

    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);

    QString bodyView() const;
    QString title() const;
    StoryErrorTexts errorTexts() const;
    QVariantMap facts() const;
    std::optional<qint64> resumeChapter() const;
    QString resumeLabel() const;
    bool resumeEnabled() const;
    bool favorite() const;
    QVariantList voiceChips() const;
    QString jumpError() const { return m_jumpError; }
    QString partButtonLabel() const;
    QString currentPartTitle() const;
    // None while the chapter page is not to be asked yet.
    std::optional<qint64> pageStartInUse() const;
    int currentPage() const;
    int pageCount() const;
    QString pagerLabel() const;
    QString pagerSpoken() const;
    QString pageTold() const { return m_told.text(); }
    // How long a page stays told.
    static constexpr int toldMs = 2000;
    QString chaptersView() const;
    StoryErrorTexts chaptersErrorTexts() const;
    QVariantList entries() const;
    QString tvResumeLabel() const;
    bool fromStartShown() const;
    bool fromStartEnabled() const;
    bool listenShown() const;
    QString tvRange() const;
    QVariantList tvParts() const;
    QVariantList tvPager() const;
    QVariantList tvCells() const;
    QString tvStatus() const;
    bool tvStatusNamed() const { return m_focusedChapter.has_value(); }
    // The current part's first chapter, for the part sheet; none without one.
    Q_INVOKABLE QVariant currentPartFrom() const;

    // Shows the page starting at `from` (below 1: 1).
    Q_INVOKABLE void goFrom(qint64 from);
    Q_INVOKABLE void goToPage(qint64 page);
    // The page dialog's answer: the number clamped to the pages.
    Q_INVOKABLE void pageAnswered(qint64 page);
    // The part sheet's answer.
    Q_INVOKABLE void partPicked(qint64 fromN);
    // Open the part sheet or the page dialog and apply the answer.
    Q_INVOKABLE void choosePart();
    Q_INVOKABLE void askPage();
    Q_INVOKABLE void resume();
    // TV: chapter 1, and the chapter to read on from (else 1) with its audio started.
    Q_INVOKABLE void fromStart();
    Q_INVOKABLE void listen();
    // TV: a cell took or lost the focus; the status line follows after the frame.
    Q_INVOKABLE void tvCellFocusChanged(qint64 n, bool focused);
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void pickVoice(const QString& key);
    Q_INVOKABLE void submitJump(const QString& text);
    Q_INVOKABLE void openChapter(qint64 n);
    Q_INVOKABLE void openAuthor();
    Q_INVOKABLE void openMovie();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void retryChapters();
    Q_INVOKABLE void back();

    // The writes and the reader's round trip, for tests to await.
    QCoro::Task<> toggleFavoriteNow();
    QCoro::Task<> pickVoiceNow(QString key);
    // With `listen` the reader starts the chapter's audio at once.
    QCoro::Task<> openChapterNow(qint64 n, bool listen = false);

signals:
    void changed();
    // The page start changed by the person: bring the chapter heading into view.
    void headingRequested();
    // The page of chapters is about to move to `page`, before anything on show changes:
    // a control that hides meanwhile hands the focus on first.
    void pageMoving(int page);
    void statusChanged();
    void toldChanged();

private:
    void followChapterPage();
    QCoro::Task<> askPartNow();
    QCoro::Task<> askPageNow();
    std::optional<Story> story() const;
    // The page's first chapter, else the page start: where the current part is looked up.
    qint64 pagePlace() const;

    ProviderContainer* m_container = nullptr;
    QPointer<Router> m_router;
    QString m_slug;
    std::optional<qint64> m_pageStart;
    QString m_jumpError;
    std::optional<AsyncValue<Story>> m_story;
    std::optional<AsyncValue<std::optional<qint64>>> m_last;
    std::optional<AsyncValue<StoryChaptersPage>> m_page;
    std::optional<qint64> m_followedStart;
    std::optional<StoryChapter> m_focusedChapter;
    QList<QString> m_favoriteSlugs;
    std::optional<QString> m_voicePref;
    std::optional<QString> m_preferredVoice;
    ProviderSubscription m_storySub;
    ProviderSubscription m_lastSub;
    ProviderSubscription m_pageSub;
    ProviderSubscription m_favoritesSub;
    ProviderSubscription m_voiceSub;
    ProviderSubscription m_preferredSub;
    PassingText m_told{toldMs};
};

}  // namespace kx

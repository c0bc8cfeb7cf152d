// The story reader on every layout: one chapter at a time, changed in place, its text
// in the reader's style, the last chapter and the history mark written as it shows, and
// its audio through one controller for the page's life, with automatic advance to the
// next chapter (kept loaded during the last part) and the reader's stored preferences.
#pragma once

#include "data/models/story.h"
#include "features/story/story_error_view.h"
#include "features/story/story_reader_style.h"
#include "platform/provider/async_value.h"
#include "platform/provider/provider_container.h"
#include "ui/passing_text.h"
#include "ui/screen_view_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace kx {

class Router;
class StoryAudioController;

class StoryReaderState : public ScreenViewState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY changed)
    // The chapter the route names; the one on show is `n`.
    Q_PROPERTY(int chapter READ chapter WRITE setChapter NOTIFY changed)
    Q_PROPERTY(bool autoplay READ autoplay WRITE setAutoplay NOTIFY changed)
    Q_PROPERTY(int n READ n NOTIFY changed)
    // "loading", "error", "text" or "noText".
    Q_PROPERTY(QString bodyView READ bodyView NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(kx::StoryErrorTexts errorTexts READ errorTexts NOTIFY changed)
    Q_PROPERTY(QStringList paragraphs READ paragraphs NOTIFY changed)
    Q_PROPERTY(bool hasAudio READ hasAudio NOTIFY changed)
    Q_PROPERTY(QString noTextMessage READ noTextMessage NOTIFY changed)
    Q_PROPERTY(bool prevEnabled READ prevEnabled NOTIFY changed)
    Q_PROPERTY(bool nextEnabled READ nextEnabled NOTIFY changed)
    // A chapter moved to in place from one on show is on its way (not failed): the page
    // keeps its chapter buttons meanwhile, so that the focus stays on the one pressed.
    Q_PROPERTY(bool changing READ changing NOTIFY changed)
    // The chapter moved to in place, in its heading's words, told to a screen reader as its
    // content shows (the heading changes without a word otherwise); empty on the first
    // chapter, and again a moment after the telling so that the heading alone reads it.
    Q_PROPERTY(QString chapterTold READ chapterTold NOTIFY toldChanged)
    // Made by open(), which runs after the page's bindings first read it.
    Q_PROPERTY(QObject* audio READ audioObject NOTIFY audioChanged)
    Q_PROPERTY(bool autoNext READ autoNext NOTIFY styleChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY styleChanged)
    Q_PROPERTY(QString fontSizeLabel READ fontSizeLabel NOTIFY styleChanged)
    Q_PROPERTY(QColor background READ background NOTIFY styleChanged)
    Q_PROPERTY(kx::StoryReaderTextStyle bodyStyle READ bodyStyle NOTIFY styleChanged)
    Q_PROPERTY(kx::StoryReaderTextStyle headingStyle READ headingStyle NOTIFY styleChanged)
    // The font sheet's choices: maps of "key", "label", "selected" and, by kind, "font"
    // (faces and weights), "color", "background", "glyph" and "spoken" (swatches).
    Q_PROPERTY(QVariantList faceChips READ faceChips NOTIFY styleChanged)
    Q_PROPERTY(QVariantList weightChips READ weightChips NOTIFY styleChanged)
    Q_PROPERTY(QVariantList textColorSwatches READ textColorSwatches NOTIFY styleChanged)
    Q_PROPERTY(QVariantList themeSwatches READ themeSwatches NOTIFY styleChanged)

public:
    static inline const QString notFoundTitle = QStringLiteral("Không tìm thấy chương này");

    explicit StoryReaderState(QObject* parent = nullptr);
    ~StoryReaderState() override;

    QString slug() const { return m_slug; }
    void setSlug(const QString& slug);
    int chapter() const { return int(m_routeN); }
    void setChapter(int n);
    bool autoplay() const { return m_autoplay; }
    void setAutoplay(bool on);

    // Makes the controller and starts reading the preferences and the chapter.
    Q_INVOKABLE void open();
    void open(ProviderContainer& container, Router* router);
    // Stops the audio and lets go of every subscription; the state shows nothing more.
    void dispose();

    int n() const { return int(m_n); }
    QString bodyView() const;
    QString title() const;
    StoryErrorTexts errorTexts() const;
    QStringList paragraphs() const;
    bool hasAudio() const;
    QString noTextMessage() const;
    bool prevEnabled() const;
    bool nextEnabled() const;
    bool changing() const;
    QString chapterTold() const { return m_told.text(); }
    // How long a chapter stays told.
    static constexpr int toldMs = 2000;
    StoryAudioController* audioController() const { return m_audio.get(); }
    QObject* audioObject() const;
    bool autoNext() const { return m_autoNext; }
    double fontSize() const { return m_fontSize; }
    QString fontSizeLabel() const;
    QColor background() const { return m_style.background(); }
    StoryReaderTextStyle bodyStyle() const { return m_style.body(m_fontSize); }
    StoryReaderTextStyle headingStyle() const { return m_style.title(m_fontSize + 4); }
    const StoryReaderStyle& style() const { return m_style; }
    QVariantList faceChips() const;
    QVariantList weightChips() const;
    QVariantList textColorSwatches() const;
    QVariantList themeSwatches() const;
    // The chapter kept loaded for the automatic advance; none without one.
    std::optional<qint64> prefetchN() const { return m_prefetchN; }
    const std::optional<ChapterContent>& content() const { return m_content; }

    Q_INVOKABLE void retry();
    Q_INVOKABLE void back();
    Q_INVOKABLE void goPrev();
    Q_INVOKABLE void goNext();
    // Changes the chapter in place; `autoplay` none: play on when the audio plays now.
    void goTo(qint64 target, std::optional<bool> autoplay = std::nullopt);
    Q_INVOKABLE void openChapterPicker();
    Q_INVOKABLE void openFontSheet();
    Q_INVOKABLE void setFont(double size);
    Q_INVOKABLE void stepFont(int step) { setFont(m_fontSize + step); }
    void setStyle(const StoryReaderStyle& style);
    Q_INVOKABLE void pickFace(const QString& name);
    Q_INVOKABLE void pickWeight(const QString& name);
    Q_INVOKABLE void pickTextColor(const QString& name);
    Q_INVOKABLE void pickTheme(const QString& name);
    Q_INVOKABLE void setAutoNext(bool on);
    Q_INVOKABLE void setRate(double rate);
    Q_INVOKABLE void pickVoice(const QString& key);

    // The stored preferences have been read and applied.
    bool prefsRead() const { return m_prefsDone; }

signals:
    void changed();
    void styleChanged();
    void audioChanged();
    void toldChanged();
    // The chapter changed: the text goes back to its top.
    void scrollToTop();

private:
    void watchChapter();
    void deliver(const AsyncValue<ChapterContent>& value);
    QCoro::Task<> afterFrame(ChapterContent content);
    QCoro::Task<> takeIn(ChapterContent content);
    QCoro::Task<> loadPrefs();
    QCoro::Task<> pickChapterNow(qint64 current);
    void onAudioEnded();
    void loadWithoutFrame(qint64 target);
    void maybePrefetch();
    void releasePrefetch();
    bool shown() const { return m_container && !m_disposed; }

    ProviderContainer* m_container = nullptr;
    QPointer<Router> m_router;
    QString m_slug;
    qint64 m_routeN = 1;
    bool m_autoplay = false;
    qint64 m_n = 1;
    bool m_autoplayNext = false;
    double m_fontSize = 18;
    StoryReaderStyle m_style;
    bool m_autoNext = true;
    std::optional<QString> m_voice;
    std::optional<ChapterContent> m_content;
    std::optional<AsyncValue<ChapterContent>> m_shown;
    std::unique_ptr<StoryAudioController> m_audio;
    ProviderSubscription m_watchSub;
    ProviderSubscription m_prefetchSub;
    std::optional<qint64> m_prefetchN;
    ProviderSubscription m_loadSub;
    bool m_prefsDone = false;
    bool m_disposed = false;
    // A chapter moved to is told once its content is taken in.
    bool m_tellChapter = false;
    // Set by a move from a chapter on show; cleared as a chapter is taken in or fails.
    bool m_changing = false;
    PassingText m_told{toldMs};
};

}  // namespace kx

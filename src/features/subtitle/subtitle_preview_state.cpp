/*
 * Feeds the QML preview with values computed on demand from the saved style and four inputs set by
 * QML: two flags and the area's size. A getter takes the saved style, swaps in the default look
 * when it cannot be styled, normalises it and passes it to the geometry functions. Nothing
 * computed is cached, so the single changed() signal is enough to make bindings read again.
 */
#include "features/subtitle/subtitle_preview_state.h"

#include "core/player/subtitle_style_controller.h"
#include "features/subtitle/subtitle_preview_geometry.h"
#include "theme/app_fonts.h"

#include <QDebug>
#include <QFontDatabase>

namespace kx {

SubtitlePreviewState::SubtitlePreviewState(QObject* parent) : QObject(parent) {
    attach(ProviderContainer::global());
}

SubtitlePreviewState::SubtitlePreviewState(ProviderContainer& container, QObject* parent) : QObject(parent) {
    attach(&container);
}

SubtitlePreviewState::~SubtitlePreviewState() = default;

// Without a container, or when listening throws, m_container stays null and saved() falls back to
// the defaults, so the preview still draws.
void SubtitlePreviewState::attach(ProviderContainer* container) {
    if (!container) {
        qWarning() << "subtitle preview without a provider container";
        return;
    }
    m_container = container;
    try {
        // The delivered value is ignored because the getters read the provider themselves; the
        // subscription is kept in m_style.
        m_style = container->listen(subtitleStyleProvider, [this](const auto&) { emit changed(); });
    } catch (const std::exception& e) {
        qWarning() << "subtitle preview cannot read the style:" << e.what();
        m_container = nullptr;
    }
}

void SubtitlePreviewState::setStyleable(bool styleable) {
    // Setting the same value emits nothing, which spares the bindings a needless round of
    // recomputing.
    if (styleable == m_styleable)
        return;
    m_styleable = styleable;
    emit changed();
}

void SubtitlePreviewState::setSeparateSubtitle(bool separate) {
    if (separate == m_separateSubtitle)
        return;
    m_separateSubtitle = separate;
    emit changed();
}

void SubtitlePreviewState::setAreaWidth(qreal width) {
    if (width == m_areaWidth)
        return;
    m_areaWidth = width;
    emit changed();
}

void SubtitlePreviewState::setAreaHeight(qreal height) {
    if (height == m_areaHeight)
        return;
    m_areaHeight = height;
    emit changed();
}

SubtitleStyle SubtitlePreviewState::saved() const {
    return m_container ? currentSubtitleStyle(m_container->read(subtitleStyleProvider)) : SubtitleStyle::defaults();
}

SubtitleStyle SubtitlePreviewState::drawn() const {
    return effectivePreviewStyle(saved(), m_styleable).normalized();
}

// Reads the saved style rather than drawn(), which would replace infoOnly with the default when
// the subtitle is not styleable. Turning subtitles off leaves the overlay shown; only textShown()
// becomes false.
bool SubtitlePreviewState::overlayShown() const {
    const SubtitleStyle style = saved();
    return !(style.show && style.infoOnly && m_separateSubtitle);
}

bool SubtitlePreviewState::textShown() const {
    return overlayShown() && saved().show;
}

QString SubtitlePreviewState::fontFamily() const {
    // Subtitle faces the machine lacks fall back to the app's own text face.
    const QString family = drawn().fontFamily;
    return QFontDatabase::hasFamily(family) ? family : QString::fromLatin1(appFontFamily);
}

qreal SubtitlePreviewState::fontSize() const {
    return subtitlePreviewMetrics(drawn(), QSizeF(m_areaWidth, m_areaHeight)).fontSize;
}

QColor SubtitlePreviewState::textColor() const {
    return subtitleColor(drawn().color);
}

QColor SubtitlePreviewState::outlineColor() const {
    return subtitleColor(drawn().outlineColor);
}

QVariantList SubtitlePreviewState::shadowOffsets() const {
    QVariantList offsets;
    // The metrics still report an outline width with a box, since it serves as padding, so without
    // this check the shadows would be drawn as well.
    if (hasBox())
        return offsets;
    const double outline = subtitlePreviewMetrics(drawn(), QSizeF(m_areaWidth, m_areaHeight)).outline;
    for (const QPointF& offset : subtitleOutlineShadows(outline))
        offsets.append(offset);
    return offsets;
}

bool SubtitlePreviewState::hasBox() const {
    return boxOpacity() > 0;
}

qreal SubtitlePreviewState::boxOpacity() const {
    return subtitlePreviewMetrics(drawn(), QSizeF(m_areaWidth, m_areaHeight)).boxOpacity;
}

qreal SubtitlePreviewState::boxPadding() const {
    return subtitlePreviewMetrics(drawn(), QSizeF(m_areaWidth, m_areaHeight)).boxPadding;
}

qreal SubtitlePreviewState::columnBottom() const {
    const SubtitlePreviewMetrics metrics = subtitlePreviewMetrics(drawn(), QSizeF(m_areaWidth, m_areaHeight));
    // The column includes the box padding, so its edge moves down by that much and the text keeps
    // its place: in a 1920 x 1080 area with positionY 11 and a box, 118.8 - 4 = 114.8.
    return metrics.bottom - metrics.boxPadding;
}

qreal SubtitlePreviewState::dx() const {
    return subtitlePreviewMetrics(drawn(), QSizeF(m_areaWidth, m_areaHeight)).dx;
}

}  // namespace kx

/*
 * Draws one textured quad whose rounded corners are cut by the shaders. The node owns the
 * geometry, the material and the texture; the material borrows the texture pointer and carries the
 * box's half size and radius, which the shader class copies into the uniform block when the
 * renderer asks. With a new texture, setTexture() comes before place(), because place() reads the
 * texture's sub-rectangle.
 */
#include "ui/rounded_texture_node.h"

#include <QSGMaterialShader>
#include <QSGTexture>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace kx {

namespace {

class RoundedTextureShader : public QSGMaterialShader {
public:
    RoundedTextureShader() {
        setShaderFileName(VertexStage, QStringLiteral(":/shaders/rounded_image.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/shaders/rounded_image.frag.qsb"));
    }

    // The uniform block, std140: qt_Matrix at 0, qt_Opacity at 64, halfSize at 72, radius at 80.
    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial*) override {
        QByteArray* block = state.uniformData();
        if (state.isMatrixDirty())
            std::memcpy(block->data(), state.combinedMatrix().constData(), 64);
        if (state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(block->data() + 64, &opacity, 4);
        }
        // The dirty flags above cover only the matrix and the opacity, so the material's own
        // values are copied on every call, and returning true reports the block as changed.
        const auto* material = static_cast<RoundedTextureMaterial*>(newMaterial);
        const float halfSize[2] = {float(material->halfSize.width()), float(material->halfSize.height())};
        std::memcpy(block->data() + 72, halfSize, sizeof(halfSize));
        std::memcpy(block->data() + 80, &material->radius, 4);
        return true;
    }

    void updateSampledImage(RenderState& state, int, QSGTexture** texture, QSGMaterial* newMaterial,
                            QSGMaterial*) override {
        auto* material = static_cast<RoundedTextureMaterial*>(newMaterial);
        // Pending uploads have to be recorded before the draw that samples the texture.
        if (material->texture)
            material->texture->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
        *texture = material->texture;
    }
};

}  // namespace

RoundedTextureMaterial::RoundedTextureMaterial() {
    // The shader measures the box in the item's own coordinates: never merged into a batch
    // whose vertices are moved into a common space. Each picture has its own texture, so
    // nothing would merge anyway.
    setFlag(Blending);
    setFlag(RequiresFullMatrix);
}

QSGMaterialType* RoundedTextureMaterial::type() const {
    // The address of this one static object identifies the material type; the renderer compares
    // only materials of equal type, which makes the cast in compare() valid.
    static QSGMaterialType type;
    return &type;
}

QSGMaterialShader* RoundedTextureMaterial::createShader(QSGRendererInterface::RenderMode) const {
    return new RoundedTextureShader;
}

int RoundedTextureMaterial::compare(const QSGMaterial* other) const {
    const auto* that = static_cast<const RoundedTextureMaterial*>(other);
    const auto key = [](const RoundedTextureMaterial* m) {
        // Every material value the shader reads takes part: if one were left out, nodes differing
        // only in it would count as equal and could be drawn with the same state.
        return std::make_tuple(m->texture, m->halfSize.width(), m->halfSize.height(), m->radius);
    };
    return key(this) < key(that) ? -1 : key(that) < key(this) ? 1 : 0;
}

RoundedTextureNode::RoundedTextureNode() : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4) {
    m_geometry.setDrawingMode(QSGGeometry::DrawTriangleStrip);
    // Geometry and material are members and no ownership flags are set, so the node does not try
    // to delete them.
    setGeometry(&m_geometry);
    setMaterial(&m_material);
}

RoundedTextureNode::~RoundedTextureNode() = default;

void RoundedTextureNode::setTexture(QSGTexture* texture) {
    m_texture.reset(texture);
    if (m_texture)
        m_texture->setFiltering(QSGTexture::Linear);
    m_material.texture = m_texture.get();
    markDirty(DirtyMaterial);
}

void RoundedTextureNode::place(const QRectF& box, const QRectF& target, qreal radius) {
    const QRectF shown = box.intersected(target);
    const QRectF sub = m_texture ? m_texture->normalizedTextureSubRect() : QRectF(0, 0, 1, 1);
    // For a box of 100x100 at 0,0 and a target of 200x100 at -50,0, the source starts at 50 / 200
    // = 0.25 and is 0.5 wide, then is mapped into the sub-rectangle, as the picture may sit in an
    // atlas. The target must not be empty, since its sides are divisors.
    const QRectF source(sub.x() + (shown.x() - target.x()) / target.width() * sub.width(),
                        sub.y() + (shown.y() - target.y()) / target.height() * sub.height(),
                        shown.width() / target.width() * sub.width(), shown.height() / target.height() * sub.height());
    QSGGeometry::updateTexturedRectGeometry(&m_geometry, shown, source);
    markDirty(DirtyGeometry);
    m_material.halfSize = box.size() / 2;
    // The radius stops at half the shorter side: 30 in a 100x40 box becomes 20.
    m_material.radius = float(std::clamp<qreal>(radius, 0, std::min(box.width(), box.height()) / 2));
    markDirty(DirtyMaterial);
}

}  // namespace kx

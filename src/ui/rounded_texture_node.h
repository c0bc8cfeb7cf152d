// A picture's texture drawn into a box with rounded corners, cut by a shader in the
// scene graph (graphics backends with shaders only). The picture is uploaded once, at its
// decoded size; nothing of the box is painted or kept on the side.
#pragma once

#include <QRectF>
#include <QSGGeometryNode>
#include <QSGMaterial>

#include <memory>

class QSGTexture;

namespace kx {

class RoundedTextureMaterial : public QSGMaterial {
public:
    RoundedTextureMaterial();

    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode mode) const override;
    int compare(const QSGMaterial* other) const override;

    QSGTexture* texture = nullptr;  // the node's
    QSizeF halfSize;                // of the box, whose corner is the item's origin
    float radius = 0;
};

class RoundedTextureNode : public QSGGeometryNode {
public:
    RoundedTextureNode();
    ~RoundedTextureNode() override;

    // Takes `texture`; the one before goes.
    void setTexture(QSGTexture* texture);
    bool hasTexture() const { return m_texture != nullptr; }
    // Shows the part of `target` (where the whole picture lands) that lies inside `box`,
    // with corners of `radius`.
    void place(const QRectF& box, const QRectF& target, qreal radius);

private:
    QSGGeometry m_geometry;
    RoundedTextureMaterial m_material;
    std::unique_ptr<QSGTexture> m_texture;
};

}  // namespace kx

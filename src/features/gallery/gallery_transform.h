// How one gallery image is turned and mirrored: quarter turns clockwise, then mirrored
// along the screen's axes. Operations give new values.
#pragma once

#include <QHashFunctions>

namespace kx {

struct GalleryTransform {
    int quarterTurns = 0;  // 0..3
    bool flipH = false;
    bool flipV = false;

    GalleryTransform rotateRight() const { return {(quarterTurns + 1) % 4, flipH, flipV}; }
    GalleryTransform rotateLeft() const { return {(quarterTurns + 3) % 4, flipH, flipV}; }
    GalleryTransform toggleFlipH() const { return {quarterTurns, !flipH, flipV}; }
    GalleryTransform toggleFlipV() const { return {quarterTurns, flipH, !flipV}; }
    bool isIdentity() const { return *this == GalleryTransform{}; }

    friend bool operator==(const GalleryTransform&, const GalleryTransform&) = default;
};

inline size_t qHash(const GalleryTransform& t, size_t seed = 0) {
    return qHashMulti(seed, t.quarterTurns, t.flipH, t.flipV);
}

}  // namespace kx

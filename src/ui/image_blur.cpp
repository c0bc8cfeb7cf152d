/*
 * Makes a single-coloured soft shadow from a picture's alpha channel; the picture's own colours
 * are ignored. The alpha values go into a float array, are blurred along the rows and then along
 * the columns, which together give the two-dimensional blur, and are finally multiplied into the
 * given colour. Each pass reads one array and writes another, and the two are swapped after it, so
 * the latest result is always in the first.
 */
#include "ui/image_blur.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kx {

namespace {

// One pass along a line of `count` values `stride` apart: each value becomes the mean of
// the window from `before` values before it to `after` values after it (zero outside).
void boxPass(const float* in, float* out, int count, int stride, int before, int after) {
    // A running sum makes the cost independent of the window's width. The entering value is added
    // before the mean is written and the leaving one taken off after, so with before = after = 2
    // the mean at i = 2 covers values 0 to 4. `in` and `out` must be different arrays, since
    // values already passed are read again when they leave. The divisor stays the full window
    // width at the ends, so edges fade.
    const float scale = 1.0f / float(before + after + 1);
    float sum = 0;
    for (int i = 0; i < std::min(after, count); ++i)
        sum += in[i * stride];
    for (int i = 0; i < count; ++i) {
        const int entering = i + after;
        if (entering < count)
            sum += in[entering * stride];
        out[i * stride] = sum * scale;
        const int leaving = i - before;
        if (leaving >= 0)
            sum -= in[leaving * stride];
    }
}

// Values beyond the line's ends count as zero and the weights are not rescaled there, which
// matches boxPass.
void kernelPass(const float* in, float* out, int count, int stride, const std::vector<float>& kernel) {
    const int radius = int(kernel.size() / 2);
    for (int i = 0; i < count; ++i) {
        float sum = 0;
        for (int k = -radius; k <= radius; ++k) {
            const int j = i + k;
            if (j >= 0 && j < count)
                sum += in[j * stride] * kernel[std::size_t(k + radius)];
        }
        out[i * stride] = sum;
    }
}

// Blurs `values` (width × height) along one axis.
void blurAxis(std::vector<float>& values, std::vector<float>& scratch, int width, int height, bool horizontal,
              qreal sigma) {
    // Rows have neighbours 1 apart and start `width` apart; columns are the reverse. That lets the
    // same passes serve both axes.
    const int lines = horizontal ? height : width;
    const int count = horizontal ? width : height;
    const int stride = horizontal ? 1 : width;
    const int step = horizontal ? width : 1;
    auto run = [&](auto&& pass) {
        for (int line = 0; line < lines; ++line)
            pass(values.data() + line * step, scratch.data() + line * step);
        values.swap(scratch);
    };
    if (sigma >= 2.0) {
        // Three box passes approximate the Gaussian (the usual SVG construction).
        const int d = int(std::floor(sigma * 3 * std::sqrt(2 * std::numbers::pi) / 4 + 0.5));
        // An odd width centres on its value: sigma 2.5 gives d = 5, three windows of 2 + 1 + 2.
        if (d % 2 == 1) {
            for (int pass = 0; pass < 3; ++pass)
                run([&](const float* in, float* out) { boxPass(in, out, count, stride, d / 2, d / 2); });
        } else {
            // An even window cannot be centred. For sigma 2, d = 4: the first window leans half a
            // pixel back, the second half a pixel forward, and the third is 5 wide and centred, so
            // the shadow does not shift.
            run([&](const float* in, float* out) { boxPass(in, out, count, stride, d / 2, d / 2 - 1); });
            run([&](const float* in, float* out) { boxPass(in, out, count, stride, d / 2 - 1, d / 2); });
            run([&](const float* in, float* out) { boxPass(in, out, count, stride, d / 2, d / 2); });
        }
        return;
    }
    // Three sigmas each side hold nearly all of the Gaussian: sigma 1 gives radius 3 and 7
    // weights. Dividing by their total keeps a flat area at its level.
    const int radius = int(std::ceil(3 * sigma));
    std::vector<float> kernel(std::size_t(2 * radius + 1));
    float total = 0;
    for (int k = -radius; k <= radius; ++k) {
        const float w = float(std::exp(-(k * k) / (2 * sigma * sigma)));
        kernel[std::size_t(k + radius)] = w;
        total += w;
    }
    for (float& w : kernel)
        w /= total;
    run([&](const float* in, float* out) { kernelPass(in, out, count, stride, kernel); });
}

}  // namespace

QImage blurredShape(const QImage& shape, qreal sigma, const QColor& color) {
    const QImage source = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = source.width();
    const int height = source.height();
    std::vector<float> alpha(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alpha[std::size_t(y * width + x)] = float(qAlpha(line[x]));
    }
    // With sigma 0 or less the shape is only recoloured. The result keeps the shape's size, so a
    // blur needs empty margin around the shape or it is cut off at the border.
    if (sigma > 0 && width > 0 && height > 0) {
        std::vector<float> scratch(alpha.size());
        blurAxis(alpha, scratch, width, height, true, sigma);
        blurAxis(alpha, scratch, width, height, false, sigma);
    }

    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(shape.devicePixelRatio());
    const QRgb rgba = color.rgba();
    const float colourAlpha = float(qAlpha(rgba)) / 255.0f;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float a = std::clamp(alpha[std::size_t(y * width + x)] * colourAlpha, 0.0f, 255.0f) / 255.0f;
            // The format is premultiplied, so each channel is scaled by the coverage. Coverage 128
            // with colour alpha 128 gives a of about 0.252: alpha 64, and red 200 becomes 50.
            line[x] = qRgba(int(qRed(rgba) * a + 0.5f), int(qGreen(rgba) * a + 0.5f), int(qBlue(rgba) * a + 0.5f),
                            int(255 * a + 0.5f));
        }
    }
    return out;
}

}  // namespace kx

// QR codes as a grid of modules, made by libqrencode, for views to paint.
#pragma once

#include <QString>

#include <vector>

namespace kx {

// The modules of one QR code, row by row, without a quiet zone around them.
class QrMatrix {
public:
    QrMatrix() = default;
    QrMatrix(int size, std::vector<bool> modules) : m_size(size), m_modules(std::move(modules)) {}

    // Modules per side; 0 for no code.
    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    bool isDark(int column, int row) const { return m_modules[size_t(row) * size_t(m_size) + size_t(column)]; }

private:
    int m_size = 0;
    std::vector<bool> m_modules;
};

// The code of `text` (its UTF-8 bytes) at error-correction level M, in the smallest
// version that holds it; empty for an empty text or one too long for any version.
QrMatrix encodeQrLevelM(const QString& text);

}  // namespace kx

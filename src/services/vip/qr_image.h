// An order's QR code as a PNG image, and saving that image where the user picks.
#pragma once

#include "platform/async/user_facing_error.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace kx {

class SaveFileDialog;

// What saving the QR image came to. This build never answers `unsupported`.
enum class QrSaveOutcome { saved, cancelled, failed, unsupported };

// Takes the QR payload and a base file name (no extension).
using QrImageSaver = std::function<QCoro::Task<QrSaveOutcome>(QString payload, QString baseName)>;

class QrImageError : public std::runtime_error, public UserFacingError {
public:
    explicit QrImageError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString userMessage() const override { return m_message; }

private:
    QString m_message;
};

// The code of the payload (level M) at 900 × 900 inside a 60-unit white border, as PNG
// bytes of a 1020 × 1020 image. Fails with QrImageError "Không vẽ được ảnh QR" when there
// is no code to draw or no PNG comes out.
QByteArray renderQrPng(const QString& payload);

// The base name with every character but ASCII letters, digits, "_" and "-" made "_",
// so that no text from the service can name a folder or another file.
QString safeQrFileBase(const QString& baseName);
// Where the save dialog starts: the user's Pictures folder.
QString qrSaveFolder();

// Asks the dialog where to save "<base>.png" (as a PNG image) and writes the image
// there, replacing any file, on a worker. Never throws: every failure is `failed`.
QrImageSaver makeQrImageSaver(std::shared_ptr<SaveFileDialog> dialog);

}  // namespace kx

// The desktop's own save dialog through the desktop portal's file chooser on the session
// bus: it speaks the desktop's language and fits the desktop. Where no portal answers
// (no bus, no portal, no chooser behind it, or the portal going away while it asks) the
// fallback dialog asks instead; a dismissal in the portal's dialog is a dismissal.
#pragma once

#include "platform/files/save_file_dialog.h"

#include <memory>

namespace kx {

class PortalSaveFileDialog final : public SaveFileDialog {
public:
    // `busAddress`: a private bus (tests); empty: the session bus.
    explicit PortalSaveFileDialog(std::shared_ptr<SaveFileDialog> fallback, QString busAddress = {});

    QCoro::Task<std::optional<QString>> askSavePath(SaveFileRequest request) override;

private:
    std::shared_ptr<SaveFileDialog> m_fallback;
    QString m_busAddress;
};

}  // namespace kx

// The app's own save dialog (KxSaveFileDialog) over its window: Vietnamese, on the app's
// dark surface and within the window, for where the desktop offers no dialog of its own.
#pragma once

#include "platform/files/save_file_dialog.h"

namespace kx {

class AppSaveFileDialog final : public SaveFileDialog {
public:
    QCoro::Task<std::optional<QString>> askSavePath(SaveFileRequest request) override;
};

}  // namespace kx

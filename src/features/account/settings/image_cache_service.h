// The on-disk image cache as the settings see it: how much it holds, and emptying it.
// The folder is the image loader's disk cache; its work runs on a worker thread.
#pragma once

#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace kx {

class ImageCacheError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ImageCacheService {
public:
    virtual ~ImageCacheService() = default;
    virtual QCoro::Task<qint64> sizeBytes() = 0;
    virtual QCoro::Task<> clear() = 0;
};

// Both walks stay inside the folder: links are counted and deleted as links, never
// followed. Blocking; fail with ImageCacheError only when the folder cannot be listed.
// The bytes of the files under `folder`; 0 when it does not exist. Unreadable files are skipped.
qint64 imageCacheFolderBytes(const QString& folder);
// Deletes everything inside `folder` and keeps the folder; entries that cannot be deleted stay.
void emptyImageCacheFolder(const QString& folder);

class DiskImageCacheService final : public ImageCacheService {
public:
    // `forgetLoaded` empties what the image loader holds in memory and its disk-cache
    // index; it runs on the UI loop after each clearing.
    DiskImageCacheService(QString folder, std::function<void()> forgetLoaded);

    QCoro::Task<qint64> sizeBytes() override;
    QCoro::Task<> clear() override;

    QString folder() const { return m_folder; }

private:
    QString m_folder;
    std::function<void()> m_forgetLoaded;
};

// One service over the app's image loader for the app's lifetime.
extern const Provider<std::shared_ptr<ImageCacheService>> imageCacheServiceProvider;
// Counted when first watched; invalidated after clearing.
extern const FutureProvider<qint64> imageCacheSizeProvider;

}  // namespace kx

#include "app_library.h"

#include <dlfcn.h>

namespace korvanta_host {

AppLibrary loadAppLibrary(const QByteArray& fileName) {
    // Called from the program itself, so its run path is searched.
    dlerror();
    void* handle = ::dlopen(fileName.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return {nullptr, nullptr, QString::fromLocal8Bit(dlerror())};
    dlerror();
    void* entry = ::dlsym(handle, appEntryPointName);
    if (!entry) {
        const QString detail = QString::fromLocal8Bit(dlerror());
        ::dlclose(handle);
        return {nullptr, nullptr, QStringLiteral("%1 has no entry point %2 (%3)")
                             .arg(QString::fromLocal8Bit(fileName), QLatin1String(appEntryPointName), detail)};
    }
    return {reinterpret_cast<AppEntryPoint>(entry), reinterpret_cast<AppPrepare>(::dlsym(handle, appPrepareName)), {}};
}

}  // namespace korvanta_host

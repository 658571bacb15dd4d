#include "core/services/camera_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace lidora {

namespace {

struct CameraSlot
{
    std::shared_ptr<CameraBackend> replacement; // set by setCameraBackend
    std::shared_ptr<CameraBackend> module;      // the module, once loaded
    bool moduleTried = false;
};

CameraSlot &cameraSlot()
{
    static CameraSlot slot;
    return slot;
}

} // namespace

QString cameraModulePath()
{
    // The same folder the host loads app.so from, and nowhere else: no search path the user's
    // environment could point elsewhere. The name is "camera.so" on every system, like "app.so".
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/camera.so"));
}

std::shared_ptr<CameraBackend> loadCameraModule(const QString &path)
{
    // An absolute path that names an existing file: QLibrary would otherwise try other names and
    // the loader's search path.
    const QFileInfo file(path);
    if (!file.isAbsolute() || !file.isFile())
        return nullptr;
    // Never unloaded: the backend and the objects it made live in the module.
    auto *library = new QLibrary(file.absoluteFilePath());
    library->setLoadHints(QLibrary::PreventUnloadHint);
    if (!library->load()) {
        qWarning("Camera module not loaded: %s", qPrintable(library->errorString()));
        delete library;
        return nullptr;
    }
    const auto entry = reinterpret_cast<CameraBackendEntry>(library->resolve(cameraBackendEntryName));
    CameraBackend *backend = entry ? entry(cameraInterfaceVersion) : nullptr;
    if (!backend) {
        qWarning("Camera module %s does not offer this program's camera interface", qPrintable(path));
        return nullptr; // the library stays loaded (PreventUnloadHint); nothing of it is used
    }
    // The module owns its backend for the life of the process.
    return std::shared_ptr<CameraBackend>(backend, [](CameraBackend *) {});
}

CameraBackend *cameraBackend()
{
    CameraSlot &slot = cameraSlot();
    if (slot.replacement)
        return slot.replacement.get();
    if (!slot.moduleTried) {
        slot.moduleTried = true;
        slot.module = loadCameraModule(cameraModulePath());
    }
    return slot.module.get();
}

void setCameraBackend(std::shared_ptr<CameraBackend> backend)
{
    cameraSlot().replacement = std::move(backend);
}

} // namespace lidora

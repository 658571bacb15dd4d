#include "engine_project.h"

#include <QCoreApplication>
#include <QDir>

namespace lidora::host {

EngineProject EngineProject::fromDataFolder(const QString &dataFolder)
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    EngineProject project;
    project.m_dataFolder = QDir::cleanPath(programDir.absoluteFilePath(dataFolder));
    const QDir data(project.m_dataFolder);
    project.m_assetsPath = data.filePath(QStringLiteral("assets"));
    // The module keeps the name "app.so" on every system; QLibrary loads it by its full path.
    project.m_appLibraryPath = data.filePath(QStringLiteral("app.so"));
    return project;
}

} // namespace lidora::host

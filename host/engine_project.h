#pragma once

#include <QString>

#include <string>
#include <vector>

namespace lidora::host {

// What the engine runs: the folder of the logic's assets, the logic module itself and the entry
// arguments that are passed on to it.
class EngineProject
{
public:
    // The project for `dataFolder`; a relative name is taken beside the program (the Qt
    // application must exist). The folder holds "assets" and "app.so".
    static EngineProject fromDataFolder(const QString &dataFolder);

    const QString &dataFolder() const { return m_dataFolder; }
    const QString &assetsPath() const { return m_assetsPath; }
    const QString &appLibraryPath() const { return m_appLibraryPath; }

    // UTF-8 texts, without the program itself.
    const std::vector<std::string> &entryArguments() const { return m_entryArguments; }
    void setEntryArguments(std::vector<std::string> arguments) { m_entryArguments = std::move(arguments); }

private:
    QString m_dataFolder;
    QString m_assetsPath;
    QString m_appLibraryPath;
    std::vector<std::string> m_entryArguments;
};

} // namespace lidora::host

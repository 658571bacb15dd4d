#pragma once

#include <QCoro/QCoroTask>

#include <QString>

#include <optional>

namespace lidora {

// Lets the user choose an existing picture file (the gallery of the desktop).
//
// The desktop host provides the real one (a native open dialog filtered to pictures); tests
// register a fake in the PluginRegistry instead.
class FileSelectorPlugin
{
public:
    virtual ~FileSelectorPlugin() = default;

    // Asks the user for one picture file and returns its absolute path, or nothing when the user
    // cancels.
    virtual QCoro::Task<std::optional<QString>> pickImage() = 0;
};

} // namespace lidora

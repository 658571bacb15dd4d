#pragma once

#include <QMetaMethod>
#include <QObject>

namespace lidora {

// Base of every shared state container: one signal that observers connect to, emitted on every change.
// (Class templates cannot declare Qt signals, so the typed containers derive from this.)
//
// Watching a container means being connected to `changed()`: a screen (or another container) connects
// with itself as the receiver, so the watch ends by itself when the receiver is destroyed.
class StateNode : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // True while at least one receiver is connected to `changed()`.
    bool hasWatchers() const { return isSignalConnected(QMetaMethod::fromSignal(&StateNode::changed)); }

Q_SIGNALS:
    void changed();
};

} // namespace lidora

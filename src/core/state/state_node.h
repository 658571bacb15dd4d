#pragma once

#include <QObject>

namespace lidora {

// Base of every shared state container: one signal that observers connect to, emitted on every change.
// (Class templates cannot declare Qt signals, so the typed containers derive from this.)
class StateNode : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};

} // namespace lidora

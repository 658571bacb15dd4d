#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QPointer>

#include <coroutine>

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

// `co_await NextChange(node)` waits for the next `changed()` of the node, or for its destruction.
//
// The waiting coroutine is resumed exactly once, on a later turn of the event loop, however often the
// node changes before that turn comes: the first change drops the connection and queues one resumption.
// (QCoro's signal awaiter queues one resumption per emission; when the signal fires twice before the
// first one runs, the second resumes a coroutine that has already moved on.)
class NextChange
{
public:
    explicit NextChange(StateNode *node)
        : m_node(node)
    {
    }

    bool await_ready() const noexcept { return m_node.isNull(); }
    void await_suspend(std::coroutine_handle<> awaiting);
    void await_resume() const noexcept {}

private:
    QPointer<StateNode> m_node;
};

} // namespace lidora

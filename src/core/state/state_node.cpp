#include "core/state/state_node.h"

#include <QCoreApplication>

#include <array>
#include <memory>

namespace lidora {

void NextChange::await_suspend(std::coroutine_handle<> awaiting)
{
    struct Wait
    {
        bool woken = false;
        std::array<QMetaObject::Connection, 2> connections;
    };
    auto wait = std::make_shared<Wait>();
    auto wake = [wait, awaiting] {
        if (wait->woken)
            return;
        wait->woken = true;
        for (const QMetaObject::Connection &connection : wait->connections)
            QObject::disconnect(connection);
        // Resumed from the event loop, never from inside the emission: the node may still be
        // in the middle of changing its state.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
    };
    wait->connections[0] = QObject::connect(m_node.data(), &StateNode::changed, QCoreApplication::instance(), wake);
    wait->connections[1] = QObject::connect(m_node.data(), &QObject::destroyed, QCoreApplication::instance(), wake);
}

} // namespace lidora

/*
 * Tracks the current scope in one file-level pointer, so scopes form a stack: each constructor
 * pushes itself and each destructor restores the scope it replaced.
 */
#include "core/state/provider_scope.h"

#include <QtGlobal>

namespace lidora {

namespace {
ProviderScope *g_current = nullptr;
}

ProviderScope::ProviderScope()
    : m_previous(g_current)
{
    g_current = this;
}

ProviderScope::~ProviderScope()
{
    // Frees containers newest first, before the current scope is restored.
    while (!m_owned.empty())
        m_owned.pop_back();
    if (g_current == this)
        g_current = m_previous;
}

ProviderScope &ProviderScope::current()
{
    Q_ASSERT_X(g_current, "ProviderScope::current", "no provider scope exists");
    if (!g_current)
        qFatal("ProviderScope::current: no provider scope exists");
    return *g_current;
}

bool ProviderScope::exists()
{
    return g_current != nullptr;
}

} // namespace lidora

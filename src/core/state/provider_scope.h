#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace lidora {

// The home of every shared container. Each container is created on first read and lives as long as the
// scope, which the root owns for the whole run. Tests create a scope of their own around each case; the
// newest living scope is the current one.
//
// Containers are reached through accessor functions (`cariListProvider()`), each of which calls
// `obtain` with a key unique to that container:
//
//   CariListNotifier &cariListProvider()
//   {
//       static const char key = 0;
//       return ProviderScope::current().obtain<CariListNotifier>(&key, [] { return std::make_unique<CariListNotifier>(); });
//   }
class ProviderScope
{
public:
    ProviderScope();
    ~ProviderScope();
    ProviderScope(const ProviderScope &) = delete;
    ProviderScope &operator=(const ProviderScope &) = delete;

    // The newest living scope. Creating a container outside any scope is a programming error.
    static ProviderScope &current();
    static bool exists();

    template <typename T, typename Create>
    T &obtain(const void *key, Create &&create)
    {
        return obtainWith<T>(key, std::function<std::unique_ptr<T>()>(std::forward<Create>(create)));
    }

private:
    template <typename T>
    T &obtainWith(const void *key, const std::function<std::unique_ptr<T>()> &create)
    {
        if (auto it = m_index.find(key); it != m_index.end())
            return *static_cast<T *>(it->second);
        std::unique_ptr<T> made = create();
        T *raw = made.get();
        m_owned.push_back(std::shared_ptr<void>(made.release(), [](void *p) { delete static_cast<T *>(p); }));
        m_index.emplace(key, raw);
        return *raw;
    }

    std::unordered_map<const void *, void *> m_index;
    std::vector<std::shared_ptr<void>> m_owned; // destroyed newest first
    ProviderScope *m_previous = nullptr;
};

} // namespace lidora

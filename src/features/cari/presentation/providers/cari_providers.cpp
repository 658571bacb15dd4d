/*
 * Implements the shared current-account list and the two scope providers. Every write awaits the
 * service and then reloads the whole list, but only while the notifier still exists; a QPointer
 * guards each await. Each provider uses the address of its own static char as a unique key in
 * ProviderScope::current() and creates the object the first time it is asked for. The list
 * notifier gets its service from that same scope.
 */
#include "features/cari/presentation/providers/cari_providers.h"

#include "core/network/errors.h"
#include "core/state/provider_scope.h"

#include <QPointer>

namespace lidora {

CariListNotifier::CariListNotifier(CariApiService &service)
    : m_service(service)
{
}

QCoro::Task<CariList> CariListNotifier::build()
{
    co_return co_await m_service.fetchCaris();
}

QCoro::Task<> CariListNotifier::reload()
{
    // The guard stops a state change on a notifier destroyed during the fetch. A failure keeps the
    // last list next to the error.
    QPointer<StateNode> guard(this);
    try {
        CariList caris = co_await m_service.fetchCaris();
        if (guard)
            setState(AsyncValue<CariList>::data(std::move(caris)));
    } catch (...) {
        if (guard)
            setState(AsyncValue<CariList>::error(std::current_exception(), peek().valueOrNull()));
    }
}

QCoro::Task<> CariListNotifier::load()
{
    // No list and no error means nothing has been loaded yet, so this first load takes the
    // retrying path.
    if (!peek().valueOrNull() && !peek().hasError()) {
        // The first load retries by the shared convention; once it has given up, a reload is one
        // request like any other.
        co_await loadRetrying();
        co_return;
    }
    // The loading state keeps the previous list readable.
    setState(AsyncValue<CariList>::loading(peek().valueOrNull()));
    co_await reload();
}

QCoro::Task<qint64> CariListNotifier::create(CariModel cari)
{
    QPointer<StateNode> guard(this);
    const CariModel created = co_await m_service.createCari(std::move(cari));
    if (guard)
        co_await reload();
    // Returns 0 when the server gave the new record no id.
    co_return created.id.value_or(0);
}

QCoro::Task<> CariListNotifier::edit(CariModel cari)
{
    // Thrown before any request is made, so the state is left unchanged.
    if (!cari.id)
        throw ApiError(QStringLiteral("Güncelleme için cari id bilgisi gerekli."));
    QPointer<StateNode> guard(this);
    co_await m_service.updateCari(std::move(cari));
    if (guard)
        co_await reload();
}

QCoro::Task<> CariListNotifier::remove(qint64 id)
{
    QPointer<StateNode> guard(this);
    co_await m_service.deleteCari(id);
    if (guard)
        co_await reload();
}

QCoro::Task<> CariListNotifier::setActive(qint64 id, bool isActive)
{
    // The record is looked up only in the loaded list: an unloaded list or an unknown id throws.
    // Otherwise the whole listed record is sent with only isActive replaced.
    const std::optional<CariList> &current = peek().valueOrNull();
    std::optional<CariModel> target;
    if (current) {
        for (const CariModel &cari : *current) {
            if (cari.id && *cari.id == id) {
                target = cari;
                break;
            }
        }
    }
    if (!target)
        throw ApiError(QStringLiteral("Durumu değiştirilecek cari bulunamadı."));
    QPointer<StateNode> guard(this);
    co_await m_service.updateCari(target->copyWith(isActive));
    if (guard)
        co_await reload();
}

CariApiService &cariApiServiceProvider()
{
    // Only the address of this static is used as the key; its value does not matter.
    static const char key = 0;
    return ProviderScope::current().obtain<CariApiService>(&key, [] { return std::make_unique<CariApiService>(); });
}

CariListNotifier &cariListProvider()
{
    static const char key = 0;
    return ProviderScope::current().obtain<CariListNotifier>(&key, [] {
        return std::make_unique<CariListNotifier>(cariApiServiceProvider());
    });
}

} // namespace lidora

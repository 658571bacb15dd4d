#pragma once

#include "core/state/async_provider.h"
#include "features/cari/data/models/cari_model.h"
#include "features/cari/data/services/cari_api_service.h"

#include <QCoro/QCoroTask>
#include <QList>

namespace lidora {

using CariList = QList<CariModel>;

// The one shared list of current accounts. Every change writes to the server and then fetches the
// whole list again; nothing is patched locally. A write error is raised to the caller and leaves the
// state as it was; a reload error becomes the error state and is not raised.
class CariListNotifier : public AsyncProvider<CariList>
{
public:
    explicit CariListNotifier(CariApiService &service);

    // Loading (keeping the previous list readable), then the fetched list or the error. Never raises.
    // Until a list has been loaded, a failure is retried by the shared policy before it shows.
    QCoro::Task<> load();
    // Creates the record, reloads, and returns the id the server gave it (0 when it gave none).
    QCoro::Task<qint64> create(CariModel cari);
    QCoro::Task<> edit(CariModel cari);
    QCoro::Task<> remove(qint64 id);
    // Sends the listed record with only its active flag changed.
    QCoro::Task<> setActive(qint64 id, bool isActive);

protected:
    QCoro::Task<CariList> build() override;

private:
    // Fetches the list and sets it (or the error) without passing through loading.
    QCoro::Task<> reload();

    CariApiService &m_service;
};

CariApiService &cariApiServiceProvider();
CariListNotifier &cariListProvider();

} // namespace lidora

#pragma once

#include "core/screens/record_detail_page.h"
#include "features/cari/data/models/cari_model.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace lidora {

class BusyButton;
class DetailRow;
class CariListNotifier;

// One current account, read-only, at "/cari/{id}". Everything it shows comes from the shared list,
// so it follows every reload of that list. Offers editing, switching the active flag and deletion;
// failures of the last two show their cleaned text in a message bar.
class CariDetailPage : public RecordDetailPage
{
    Q_OBJECT
public:
    explicit CariDetailPage(qint64 id, QWidget *parent = nullptr);

private:
    void buildContent();
    void showRecord(const CariModel &cari);
    QCoro::Task<> pushEdit();
    QCoro::Task<> toggleActive();
    QCoro::Task<> deleteRecord();

    CariListNotifier &m_notifier;
    std::optional<CariModel> m_record; // the record on screen

    DetailRow *m_codeRow;
    DetailRow *m_typeRow;
    DetailRow *m_authorizedRow;
    DetailRow *m_phoneRow;
    DetailRow *m_emailRow;
    DetailRow *m_taxOfficeRow;
    DetailRow *m_taxNumberRow;
    DetailRow *m_cityRow;
    DetailRow *m_districtRow;
    DetailRow *m_addressRow;
    DetailRow *m_notesRow;
    BusyButton *m_editButton;
    BusyButton *m_activeButton;
    BusyButton *m_deleteButton;
};

} // namespace lidora

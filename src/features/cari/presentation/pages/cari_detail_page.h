#pragma once

#include "core/widgets/page.h"
#include "features/cari/data/models/cari_model.h"

#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QStackedWidget;

namespace lidora {

class BusyButton;
class DetailRow;
class CariListNotifier;
class StatusBadge;
class CentredTopBar;

// One current account, read-only, at "/cari/{id}". Everything it shows comes from the shared list,
// so it follows every reload of that list. Offers editing, switching the active flag and deletion;
// failures of the last two show their cleaned text in a message bar.
class CariDetailPage : public Page
{
    Q_OBJECT
public:
    explicit CariDetailPage(qint64 id, QWidget *parent = nullptr);

    qint64 id() const { return m_id; }

private:
    QWidget *buildContent();
    void refresh();
    void showRecord(const CariModel &cari);
    void setBusy(bool busy);

    void goCariList();
    QCoro::Task<> pushEdit();
    QCoro::Task<> toggleActive();
    QCoro::Task<> confirmDelete();

    qint64 m_id;
    CariListNotifier &m_notifier;
    bool m_busy = false;
    std::optional<CariModel> m_record; // the record on screen

    QStackedWidget *m_views;
    QWidget *m_loadingView;
    QLabel *m_message;
    QWidget *m_content;

    QLabel *m_tile;
    QLabel *m_name;
    QLabel *m_subtitle;
    StatusBadge *m_badge;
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

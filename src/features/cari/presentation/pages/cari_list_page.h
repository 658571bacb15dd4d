#pragma once

#include "core/screens/record_list_page.h"
#include "features/cari/presentation/widgets/cari_list_model.h"

#include <QCoro/QCoroTask>

class QComboBox;
class QLabel;
class QPushButton;

namespace lidora {

class CariListNotifier;

// The list of current accounts at "/cari": search, kind filter, the active-only switch with the count
// of shown records, and the records as cards, highest id first. Opening the screen loads the list
// afresh, and so does every return from a screen it pushed; pull-to-refresh and F5 load it as well.
class CariListPage : public RecordListPage
{
    Q_OBJECT
public:
    explicit CariListPage(QWidget *parent = nullptr);

    const CariListFilter &filter() const { return m_model->filter(); }
    CariListModel *model() const { return m_model; }

protected:
    void applyFilter() override;
    void updateEmptyState() override;

private:
    QWidget *buildTypeFilter();
    void buildEmptyState();
    QCoro::Task<> openNewWithoutReload();

    CariListNotifier &m_notifier;
    CariListModel *m_model;
    QComboBox *m_typeCombo;
    QLabel *m_emptyIcon;
    QLabel *m_emptyTitle;
    QLabel *m_emptyText;
    QPushButton *m_emptyAdd;
};

} // namespace lidora

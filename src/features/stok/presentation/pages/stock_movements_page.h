#pragma once

#include "core/widgets/page.h"

#include <QCoro/QCoroTask>
#include <QHash>

class QLabel;

namespace lidora {

class BusyButton;
class CardListView;
class LoadStateStack;
class StockMovementListModel;

// The movements of one stock item at "/stok/{id}/hareketler": record an entry, an issue or a count,
// and delete a wrong movement. Shows the item's kept movement list; a recorded or deleted movement
// fetches it again, together with the shared stock list (the server recalculates the quantity).
// Invalid quantities are refused before anything is sent; a refused or failed request shows its
// cleaned text in a message bar.
class StockMovementsPage : public Page
{
    Q_OBJECT
public:
    explicit StockMovementsPage(qint64 stockId, QWidget *parent = nullptr);

    qint64 stockId() const { return m_stockId; }
    StockMovementListModel *model() const { return m_model; }

    QCoro::Task<> openMovementDialog(QString type);
    QCoro::Task<> confirmDeleteMovement(qint64 movementId);

private:
    QWidget *buildItemHeader(QWidget *parent);
    void refresh();
    void refreshItem();
    void setBusy(BusyButton *pressed, bool busy);

    qint64 m_stockId;
    StockMovementListModel *m_model;
    QHash<QString, BusyButton *> m_typeButtons;
    QLabel *m_itemTitle = nullptr;
    QLabel *m_itemQuantity = nullptr;
    LoadStateStack *m_body;
    QWidget *m_listArea;
    CardListView *m_list;
    QLabel *m_footer;
};

} // namespace lidora

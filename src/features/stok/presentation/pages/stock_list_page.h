#pragma once

#include "core/screens/record_list_page.h"
#include "features/stok/presentation/widgets/stock_list_model.h"

namespace lidora {

class DropdownField;
class StockListNotifier;

// The stock list at "/stok": search (code, name, unit, barcode, description), the photo filter, the
// active-only switch with the count of shown items, and the items as cards, highest id first. Opening
// the screen loads the list afresh, and so does every return from a screen it pushed; pull-to-refresh
// and F5 load it as well.
class StockListPage : public RecordListPage
{
    Q_OBJECT
public:
    explicit StockListPage(QWidget *parent = nullptr);

    StockListModel *model() const { return m_model; }

protected:
    void applyFilter() override;

private:
    StockListNotifier &m_notifier;
    StockListModel *m_model;
    DropdownField *m_photoFilter;
};

} // namespace lidora

#pragma once

#include "core/screens/record_detail_page.h"
#include "features/stok/data/models/stock_model.h"

#include <QCoro/QCoroTask>

#include <optional>

class QVBoxLayout;

namespace lidora {


class BusyButton;
class DetailRow;
class StockListNotifier;

// One stock item at "/stok/{id}". It keeps no copy of the item: it shows the item of the shared stock
// list with its id, so every reload of that list redraws it. Offers the photo (add or replace, large
// view, removal), editing, the active flag, deletion and the movements. Failures of the removal,
// deletion and activation show their cleaned text in a message bar.
class StockDetailPage : public RecordDetailPage
{
    Q_OBJECT
public:
    explicit StockDetailPage(qint64 id, QWidget *parent = nullptr);

private:
    void buildContent();
    void showItem(const StockModel &stock);
    void showPhoto(const StockModel &stock);
    void setBusy(bool busy);

    QCoro::Task<> pickAndUploadPhoto();
    QCoro::Task<> confirmDeletePhoto();
    QCoro::Task<> deleteItem();
    QCoro::Task<> toggleActive();
    QCoro::Task<> pushAndStay(QString location);

    StockListNotifier &m_notifier;
    bool m_busy = false;
    std::optional<StockModel> m_item; // the item on screen
    std::optional<QString> m_shownPhoto; // the address the photo area shows (empty: no photo)


    QVBoxLayout *m_photoSlot;
    QWidget *m_photo = nullptr;
    BusyButton *m_photoButton;
    BusyButton *m_deletePhotoButton;
    DetailRow *m_codeRow;
    DetailRow *m_nameRow;
    DetailRow *m_unitRow;
    DetailRow *m_barcodeRow;
    DetailRow *m_quantityRow;
    DetailRow *m_purchaseRow;
    DetailRow *m_saleRow;
    DetailRow *m_noteRow;
    BusyButton *m_editButton;
    BusyButton *m_activeButton;
    BusyButton *m_deleteButton;
    BusyButton *m_movementsButton;
};

} // namespace lidora

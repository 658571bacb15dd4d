#pragma once

#include "core/screens/record_form_page.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace lidora {

class FormField;
class SwitchTile;
struct StockModel;

// Creates (no id, "/stok/yeni") or edits ("/stok/{id}/duzenle") one stock item. A new item shows the
// next free code as a read-only preview (the server assigns the stored one); an edited item is loaded
// fresh from the server. Validates only on save, writes through the shared stock list, then goes to
// the list. A failed save keeps everything typed.
class StockFormPage : public RecordFormPage
{
    Q_OBJECT
public:
    explicit StockFormPage(std::optional<qint64> id, QWidget *parent = nullptr);

    // The rules of the form; each returns the message of the failed rule, or an empty text.
    static QString requiredValidator(const QString &text);
    static QString numberValidator(const QString &text);
    // A number typed by the user (trimmed, "," read as "."); 0 when it does not read.
    static double toDouble(const QString &text);

protected:
    QCoro::Task<bool> loadRecord() override;
    QWidget *firstField() const override;
    QList<FormField *> checkedFields() const override;
    QCoro::Task<Saved> writeRecord() override;

private:
    void buildSections();
    void fill(const StockModel &stock);
    StockModel formRecord() const;
    QCoro::Task<> scanBarcode();

    FormField *m_code;
    FormField *m_name;
    FormField *m_unit;
    FormField *m_quantity;
    FormField *m_purchasePrice;
    FormField *m_salePrice;
    FormField *m_barcode;
    FormField *m_description;
    SwitchTile *m_active;
};

} // namespace lidora

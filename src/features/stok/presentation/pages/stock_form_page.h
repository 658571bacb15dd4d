#pragma once

#include "core/screens/form_change_guard.h"
#include "core/widgets/page.h"

#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace lidora {

class BusyButton;
class FormLoadErrorView;
class FormNotFoundView;
class FormField;
class SwitchTile;
struct StockModel;

// Creates (no id, "/stok/yeni") or edits ("/stok/{id}/duzenle") one stock item. A new item shows the
// next free code as a read-only preview (the server assigns the stored one); an edited item is loaded
// fresh from the server. Validates only on save, writes through the shared stock list, then goes to
// the list. A failed save keeps everything typed.
class StockFormPage : public Page, public FormChangeGuard
{
    Q_OBJECT
public:
    explicit StockFormPage(std::optional<qint64> id, QWidget *parent = nullptr);

    bool isEdit() const { return m_id.has_value(); }
    bool isSaving() const { return m_saving; }

    // The rules of the form; each returns the message of the failed rule, or an empty text.
    static QString requiredValidator(const QString &text);
    static QString numberValidator(const QString &text);
    // A number typed by the user (trimmed, "," read as "."); 0 when it does not read.
    static double toDouble(const QString &text);

private:
    QWidget *buildForm();
    void showCurrentView();
    void setSaving(bool saving);
    void fill(const StockModel &stock);
    StockModel formRecord() const;

    QCoro::Task<> bootstrap();
    QCoro::Task<> save();
    QCoro::Task<> scanBarcode();
    void cancel();
    void goHome();

    std::optional<qint64> m_id;

    bool m_loading = true;
    bool m_notFound = false;
    bool m_saving = false;
    std::optional<QString> m_loadError;

    QStackedWidget *m_views;
    QWidget *m_loadingView;
    FormLoadErrorView *m_errorView;
    FormNotFoundView *m_notFoundView;
    QWidget *m_formView;
    QScrollArea *m_scroll;

    FormField *m_code;
    FormField *m_name;
    FormField *m_unit;
    FormField *m_quantity;
    FormField *m_purchasePrice;
    FormField *m_salePrice;
    FormField *m_barcode;
    FormField *m_description;
    SwitchTile *m_active;
    BusyButton *m_cancelButton;
    BusyButton *m_saveButton;
};

} // namespace lidora

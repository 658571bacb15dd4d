#pragma once

#include "core/screens/form_change_guard.h"
#include "core/widgets/page.h"
#include "features/cari/domain/enums/cari_type.h"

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
class DropdownField;
class SwitchTile;
class CentredTopBar;

// Creates (no id, "/cari/yeni") or edits ("/cari/{id}/duzenle") one current account. Loads what it
// needs itself, validates only on save, writes through the shared list and then goes to the record's
// detail screen. A failed save keeps everything typed.
class CariFormPage : public Page, public FormChangeGuard
{
    Q_OBJECT
public:
    explicit CariFormPage(std::optional<qint64> id, QWidget *parent = nullptr);

    bool isEdit() const { return m_id.has_value(); }
    bool isSaving() const { return m_saving; }

    // The rules of the form; each returns the message of the failed rule, or an empty text.
    static QString companyValidator(const QString &text);
    static QString phoneValidator(const QString &text);
    static QString emailValidator(const QString &text);
    static QString taxNumberValidator(const QString &text);
    // The text with every character other than 0-9 removed.
    static QString digitsOnly(const QString &text);

    // "@ ekle": the text with the range [start, end) replaced by "@" (a negative end of the range
    // counts as the end of the text) and where the caret goes: right after the "@".
    struct Insertion
    {
        QString text;
        int caret = 0;
    };
    static Insertion insertAtSign(const QString &text, int selectionStart, int selectionEnd);

private:
    QWidget *buildForm();
    void showCurrentView();
    void setCity(const QString &city, const QString &district);
    void rebuildDistricts();
    QString effectiveDistrict() const;
    void setSaving(bool saving);

    QCoro::Task<> bootstrap();
    QCoro::Task<> save();
    void cancel();
    void goHome();
    void insertAtToEmail();

    std::optional<qint64> m_id;

    // Screen state.
    CariType m_type = CariType::musteri;
    QString m_city;
    QString m_district;
    bool m_loading = true;
    bool m_notFound = false;
    bool m_saving = false;
    std::optional<QString> m_loadError;

    QStackedWidget *m_views;
    QWidget *m_loadingView;
    FormLoadErrorView *m_errorView;
    FormNotFoundView *m_notFoundView;
    QWidget *m_formView;
    CentredTopBar *m_formBar;
    QScrollArea *m_scroll;

    FormField *m_code;
    DropdownField *m_typeField;
    FormField *m_company;
    FormField *m_authorized;
    FormField *m_phone;
    FormField *m_email;
    FormField *m_taxOffice;
    FormField *m_taxNumber;
    DropdownField *m_cityField;
    DropdownField *m_districtField;
    FormField *m_address;
    FormField *m_notes;
    SwitchTile *m_active;
    BusyButton *m_cancelButton;
    BusyButton *m_saveButton;
};

} // namespace lidora

#pragma once

#include "core/screens/record_form_page.h"
#include "features/cari/domain/enums/cari_type.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace lidora {

class FormField;
class DropdownField;
class SwitchTile;
struct CariModel;

// Creates (no id, "/cari/yeni") or edits ("/cari/{id}/duzenle") one current account. Loads what it
// needs itself, validates only on save, writes through the shared list and then goes to the record's
// detail screen. A failed save keeps everything typed.
class CariFormPage : public RecordFormPage
{
    Q_OBJECT
public:
    explicit CariFormPage(std::optional<qint64> id, QWidget *parent = nullptr);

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

protected:
    QCoro::Task<bool> loadRecord() override;
    QWidget *firstField() const override;
    QList<FormField *> checkedFields() const override;
    QCoro::Task<Saved> writeRecord() override;

private:
    void buildSections();
    void fill(const CariModel &cari);
    CariModel formRecord() const;
    void setCity(const QString &city, const QString &district);
    void rebuildDistricts();
    QString effectiveDistrict() const;
    void insertAtToEmail();

    // The choices kept by the screen.
    CariType m_type = CariType::musteri;
    QString m_city;
    QString m_district;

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
};

} // namespace lidora

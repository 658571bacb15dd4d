#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QString>

#include <optional>
#include <variant>

namespace lidora {

class FormField;

// What the user typed into a movement dialog, before it is checked.
struct StockMovementInput
{
    QString quantityText;
    QString description;
};

// The quantity of a movement of `type` read from what was typed: trimmed, "," read as "."; refused
// with "Geçerli bir miktar giriniz." when it is not a finite number or below zero, and with
// "Giriş/çıkış miktarı 0’dan büyük olmalı." when an entry or issue is 0 (a count may be 0).
// Holds the quantity, or the message of the refusal.
std::variant<double, QString> readMovementQuantity(const QString &type, const QString &text);

// The dialog that records one movement: a quantity and a description, "Vazgeç" and "Kaydet". Its
// texts follow the type ("in", "out"; anything else is a count).
class StockMovementDialog : public QDialog
{
    Q_OBJECT
public:
    StockMovementDialog(const QString &type, QWidget *parent = nullptr);

    FormField *quantityField() const { return m_quantity; }
    FormField *descriptionField() const { return m_description; }
    StockMovementInput input() const;

    // Opens the dialog (without a nested event loop) and waits: the input on "Kaydet", nothing when
    // the user pressed "Vazgeç" or closed it any other way.
    static QCoro::Task<std::optional<StockMovementInput>> ask(QWidget *screen, QString type);

private:
    FormField *m_quantity;
    FormField *m_description;
};

} // namespace lidora

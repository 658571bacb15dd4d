#pragma once

#include "core/widgets/form_snapshot.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;

namespace lidora {

class BusyButton;
class TextField;

// The dialog in which a route step is received back: it proposes the sent quantity, takes the received
// quantity (a decimal comma is accepted) and shows the waste, sent minus received, on every keystroke.
// "Teslim Al" runs `submit`; on success the dialog closes accepted, on failure it stays open with what
// was typed and the submit function reports the error. Enter confirms when the quantity is valid,
// Escape cancels.
class ReceiveStepDialog : public QDialog
{
    Q_OBJECT
public:
    using Submit = std::function<QCoro::Task<bool>(double received, double waste, QString note)>;

    ReceiveStepDialog(int stepNo, double sentQuantity, const QString &unit, Submit submit, QWidget *parent = nullptr);

    // The received quantity when the text reads as a number between 0 and the sent quantity.
    std::optional<double> receivedQuantity() const;
    bool isSaving() const { return m_saving; }

    TextField *quantityField() const { return m_quantity; }
    QPlainTextEdit *noteEdit() const { return m_note; }
    BusyButton *confirmButton() const { return m_confirm; }
    BusyButton *cancelButton() const { return m_cancel; }
    // The waste box: its text, and whether it shows a waste above 0 (red), none (green) or no value.
    QString wasteText() const;
    enum class WasteTone { None, Zero, Positive };
    WasteTone wasteTone() const { return m_tone; }

    // Runs "Teslim Al" (does nothing while saving or with an invalid quantity).
    QCoro::Task<> confirm();

    // Escape, "Vazgeç" and the window's close button: nothing while the receipt is being stored;
    // with a changed quantity or note, asks before the changes are dropped.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void reevaluate();
    void setSaving(bool saving);
    QCoro::Task<> rejectAfterAsking();

    FormSnapshot m_typed;
    bool m_asking = false;

    double m_sent;
    QString m_unit;
    Submit m_submit;
    bool m_saving = false;
    WasteTone m_tone = WasteTone::None;

    TextField *m_quantity;
    QPlainTextEdit *m_note;
    QWidget *m_wasteBox;
    QLabel *m_wasteIcon;
    QLabel *m_wasteTitle;
    QLabel *m_wasteValue;
    BusyButton *m_cancel;
    BusyButton *m_confirm;
};

} // namespace lidora

#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

namespace lidora {

struct ConfirmOptions
{
    QString title;
    QString text;
    QString confirmLabel;
    QString confirmIcon;        // Material icon name, may be empty
    bool destructive = false;   // red confirm button
    QString cancelLabel = QStringLiteral("Vazgeç");
    bool cancelIsDefault = false; // Enter answers no (the safe answer is the default)
};

// Asks a yes/no question in a modal dialog opened with open(); "Vazgeç" answers no, and so does any other
// way of closing (Escape, the window's close button). Never runs a nested event loop.
QCoro::Task<bool> confirmDialog(QWidget *parent, ConfirmOptions options);

// The question before changes the user has not saved are dropped: "Kaydedilmemiş değişiklikler",
// "Çık" to drop them, "Düzenlemeye Dön" (the default) to go on editing.
ConfirmOptions unsavedChangesQuestion();

} // namespace lidora

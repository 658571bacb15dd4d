/*
 * Builds a modal yes/no dialog and opens it with open(). A coroutine awaits the dialog's finished
 * signal and resolves to true only when the dialog was accepted. unsavedChangesQuestion fills in
 * the options for leaving without saving, with going back to editing as the default answer.
 */
#include "core/widgets/confirm_dialog.h"

#include "core/theme/app_colors.h"
#include "core/widgets/busy_button.h"

#include <QCoro/QCoroSignal>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace lidora {

QCoro::Task<bool> confirmDialog(QWidget *parent, ConfirmOptions options)
{
    // The dialog is parented to the top-level window. The QPointer goes null if that window
    // destroys the dialog during the wait, so the check after the await skips deleteLater.
    QPointer<QDialog> dialog = new QDialog(parent ? parent->window() : nullptr);
    dialog->setObjectName(QStringLiteral("confirmDialog"));
    dialog->setWindowTitle(options.title);
    dialog->setModal(true);
    dialog->setMinimumWidth(380);
    dialog->setStyleSheet(QStringLiteral("QDialog { background: white; }"));

    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(14);
    auto *title = new QLabel(options.title, dialog);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800; color: %1;").arg(AppColors::ink.name()));
    title->setTextFormat(Qt::PlainText);
    auto *text = new QLabel(options.text, dialog);
    text->setTextFormat(Qt::PlainText); // may hold a record's name from the server
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(AppColors::label.name()));
    layout->addWidget(title);
    layout->addWidget(text);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new BusyButton(options.cancelLabel, QString(), BusyButton::Variant::Outlined, dialog);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    auto *confirm = new BusyButton(options.confirmLabel, options.confirmIcon, BusyButton::Variant::Filled, dialog);
    confirm->setObjectName(QStringLiteral("confirmAccept"));
    // A destructive question turns the confirm button to the error colour with white text.
    if (options.destructive)
        confirm->setColors(AppColors::error, Qt::white);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    // With cancelIsDefault, Cancel is the default and auto-default button, so Enter answers no.
    // Otherwise only the confirm button is auto-default.
    cancel->setDefault(options.cancelIsDefault);
    cancel->setAutoDefault(options.cancelIsDefault);
    confirm->setAutoDefault(!options.cancelIsDefault);
    confirm->setDefault(false);
    // Focus starts on Cancel whichever button is the default.
    cancel->setFocus();

    // Escape and the window's close button also reject, so only the confirm button leads to
    // Accepted.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);

    dialog->open();
    // The answer arrives through a queued connection whose context is the dialog, so the dialog must
    // outlive the signal: it is deleted here, not on close.
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    co_return result == QDialog::Accepted;
}

ConfirmOptions unsavedChangesQuestion()
{
    ConfirmOptions question;
    question.title = QStringLiteral("Kaydedilmemiş değişiklikler");
    question.text = QStringLiteral("Yaptığınız değişiklikler kaydedilmedi. Çıkmak istiyor musunuz?");
    question.confirmLabel = QStringLiteral("Çık");
    question.cancelLabel = QStringLiteral("Düzenlemeye Dön");
    question.cancelIsDefault = true;
    return question;
}

} // namespace lidora

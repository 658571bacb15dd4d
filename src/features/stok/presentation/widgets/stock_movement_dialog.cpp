/*
 * Provides the modal dialog that asks for a stock movement's quantity and description, and the
 * rule that checks the typed quantity. ask() opens the dialog without blocking, awaits its
 * finished signal, reads both fields and deletes the dialog. The caller gets the raw texts only
 * when the dialog was accepted. readMovementQuantity is separate and returns either the number or
 * a Turkish error message: adjustment movements accept 0, and other types need more than 0.
 */
#include "features/stok/presentation/widgets/stock_movement_dialog.h"

#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"
#include "core/utils/json.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/labelled_fields.h"
#include "features/stok/data/models/stock_movement_model.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace lidora {

std::variant<double, QString> readMovementQuantity(const QString &type, const QString &text)
{
    // Unparseable or negative text fails with one message. For example, "0" passes for adjustment
    // but fails for "in".
    const std::optional<double> quantity = parseUserNumber(text);
    if (!quantity || *quantity < 0)
        return QStringLiteral("Geçerli bir miktar giriniz.");
    if (type != QLatin1String("adjustment") && *quantity == 0)
        return QStringLiteral("Giriş/çıkış miktarı 0’dan büyük olmalı.");
    return *quantity;
}

StockMovementDialog::StockMovementDialog(const QString &type, QWidget *parent)
    : QDialog(parent)
{
    // For adjustment, the number entered is the new total, which changes the field's label and
    // examples.
    const bool count = type == QLatin1String("adjustment");
    const QString title = stockMovementStyle(type).dialogTitle;
    setObjectName(QStringLiteral("stockMovementDialog"));
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(400);
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(14);
    auto *heading = new QLabel(title, this);
    setStyleRole(heading, QStringLiteral("dialog-title"));
    layout->addWidget(heading);

    m_quantity = new FormField(count ? QStringLiteral("Yeni Stok Miktarı") : QStringLiteral("Miktar"),
                                  count ? QStringLiteral("Örn: 125") : QStringLiteral("Örn: 10"), 1, this);
    m_quantity->setObjectName(QStringLiteral("movementQuantity"));
    m_quantity->setKeyboard(Qt::ImhFormattedNumbersOnly);
    const QString descriptionHint = count                          ? QStringLiteral("Örn: Sayım sonucu 125")
                                    : type == QLatin1String("in") ? QStringLiteral("Örn: Depoya giriş")
                                                                   : QStringLiteral("Örn: Üretime çıkış");
    m_description = new FormField(QStringLiteral("Açıklama"), descriptionHint, 1, this);
    m_description->setObjectName(QStringLiteral("movementDescription"));
    layout->addWidget(m_quantity);
    layout->addWidget(m_description);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new BusyButton(QStringLiteral("Vazgeç"), QString(), BusyButton::Variant::Outlined, this);
    cancel->setObjectName(QStringLiteral("movementCancel"));
    // Neither button is an auto-default, so Enter in a line edit presses no button; Enter is
    // routed by the returnPressed connections below.
    cancel->setAutoDefault(false);
    auto *save = new BusyButton(QStringLiteral("Kaydet"), QStringLiteral("save"), BusyButton::Variant::Filled, this);
    save->setObjectName(QStringLiteral("movementSave"));
    save->setAutoDefault(false);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    // Enter in the quantity moves on to the description; Enter there saves.
    connect(m_quantity->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { m_description->lineEdit()->setFocus(Qt::TabFocusReason); });
    connect(m_description->lineEdit(), &QLineEdit::returnPressed, this, &QDialog::accept);
    // Puts the cursor in the quantity field when the dialog opens.
    m_quantity->lineEdit()->setFocus(Qt::OtherFocusReason);
}

StockMovementInput StockMovementDialog::input() const
{
    return {m_quantity->text(), m_description->text()};
}

QCoro::Task<std::optional<StockMovementInput>> StockMovementDialog::ask(QWidget *screen, QString type)
{
    // Parented to the screen's top-level window, so it is modal to that window; with no screen it
    // is a window of its own.
    QPointer<StockMovementDialog> dialog = new StockMovementDialog(type, screen ? screen->window() : nullptr);
    // open() returns at once, unlike exec(), so the coroutine can await finished instead of
    // running a nested event loop.
    dialog->open();
    // The answer arrives through a queued connection whose context is the dialog, so the dialog is
    // deleted here, after the wait, never on close.
    const int result = co_await qCoro(static_cast<QDialog *>(dialog.data()), &QDialog::finished);
    // If the dialog was destroyed with its parent while waiting, the guard reads null and the
    // answer counts as cancelled.
    if (!dialog)
        co_return std::nullopt;
    // The texts are copied out before deleteLater, so they outlive the dialog.
    const StockMovementInput typed = dialog->input();
    dialog->deleteLater();
    // A rejected or closed dialog yields nullopt, and whatever was typed is discarded.
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return typed;
}

} // namespace lidora

/*
 * A modal dialog for receiving a route step. It shows the sent quantity, takes a received quantity
 * prefilled with that amount, and recomputes the waste (sent − received) on every edit, along with
 * an optional note. confirm passes the received quantity, the waste and the trimmed note to the
 * caller's Submit coroutine and locks the inputs through setSaving while it runs. The dialog is
 * accepted only when Submit reports the data stored. A cancel with typed changes asks first
 * through confirmDialog, and Enter outside the quantity field is swallowed.
 */
#include "features/malzeme/presentation/widgets/receive_step_dialog.h"

#include "core/widgets/styled_labels.h"
#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"
#include "core/utils/json.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/icons.h"
#include "core/widgets/text_field.h"
#include "features/malzeme/domain/work_order_rules.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace lidora {

namespace {

// This message is shown when non-blank text fails to parse or lies outside [0, sent].
const QString kRangeError = QStringLiteral("Miktar 0 ile gönderilen miktar arasında olmalı.");

} // namespace

ReceiveStepDialog::ReceiveStepDialog(int stepNo, double sentQuantity, const QString &unit, Submit submit, QWidget *parent)
    : QDialog(parent)
    , m_sent(sentQuantity)
    , m_unit(unit)
    , m_submit(std::move(submit))
{
    // For example, stepNo 2 gives the title "2. Rota Teslim Al".
    const QString title = QString::number(stepNo) + QStringLiteral(". Rota Teslim Al");
    const QString sentText = workorder_rules::formatQuantity(sentQuantity);
    setObjectName(QStringLiteral("receiveStepDialog"));
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(440);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(14);
    layout->addWidget(roleLabel(title, QStringLiteral("dialog-title"), this));

    // What was sent with the step.
    auto *summary = new QFrame(this);
    summary->setObjectName(QStringLiteral("sentSummary"));
    auto *summaryLayout = new QHBoxLayout(summary);
    summaryLayout->setContentsMargins(14, 12, 14, 12);
    auto *summaryIcon = new QLabel(summary);
    summaryIcon->setPixmap(Icons::pixmap(QStringLiteral("local_shipping"), AppColors::navy, 22, devicePixelRatioF()));
    summaryLayout->addWidget(summaryIcon);
    summaryLayout->addWidget(roleLabel(QStringLiteral("Gönderilen miktar"), QStringLiteral("body"), summary), 1);
    auto *sentValue = roleLabel(sentText + QLatin1Char(' ') + unit, QStringLiteral("card-title"), summary);
    sentValue->setObjectName(QStringLiteral("sentValue"));
    sentValue->setWordWrap(false);
    summaryLayout->addWidget(sentValue);
    summary->setAccessibleName(QStringLiteral("Gönderilen miktar ") + sentText + QLatin1Char(' ') + unit);
    layout->addWidget(summary);

    m_quantity = new TextField(QStringLiteral("Teslim Alınan Miktar (") + unit + QLatin1Char(')'), QStringLiteral("inventory"), this);
    m_quantity->setObjectName(QStringLiteral("receivedField"));
    m_quantity->setHint(QStringLiteral("Örn: ") + sentText);
    m_quantity->edit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The field is prefilled with the formatted sent quantity. It is selected below, so typing
    // replaces it.
    m_quantity->setText(sentText);
    layout->addWidget(m_quantity);

    // The waste, computed on every keystroke.
    m_wasteBox = new QFrame(this);
    m_wasteBox->setObjectName(QStringLiteral("wasteBox"));
    auto *wasteLayout = new QHBoxLayout(m_wasteBox);
    wasteLayout->setContentsMargins(14, 12, 14, 12);
    wasteLayout->setSpacing(10);
    m_wasteIcon = new QLabel(m_wasteBox);
    wasteLayout->addWidget(m_wasteIcon, 0, Qt::AlignTop);
    auto *wasteTexts = new QVBoxLayout;
    wasteTexts->setSpacing(2);
    m_wasteTitle = roleLabel(QStringLiteral("Otomatik hesaplanan fire"), QStringLiteral("muted"), m_wasteBox);
    m_wasteValue = roleLabel(QString(), QString(), m_wasteBox);
    m_wasteValue->setObjectName(QStringLiteral("wasteValue"));
    wasteTexts->addWidget(m_wasteTitle);
    wasteTexts->addWidget(m_wasteValue);
    wasteLayout->addLayout(wasteTexts, 1);
    layout->addWidget(m_wasteBox);

    auto *noteLabel = roleLabel(QStringLiteral("Teslim Notu"), QString(), this);
    noteLabel->setProperty("role", QStringLiteral("fieldLabel"));
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("receiveNote"));
    m_note->setAccessibleName(QStringLiteral("Teslim Notu"));
    m_note->setPlaceholderText(QStringLiteral("Örn: Ürünler kontrol edilerek teslim alındı."));
    m_note->setTabChangesFocus(true);
    const int line = m_note->fontMetrics().lineSpacing();
    m_note->setMinimumHeight(2 * line + 24);
    m_note->setMaximumHeight(4 * line + 24);
    noteLabel->setBuddy(m_note);
    layout->addWidget(noteLabel);
    layout->addWidget(m_note);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new BusyButton(QStringLiteral("Vazgeç"), QString(), BusyButton::Variant::Outlined, this);
    m_cancel->setObjectName(QStringLiteral("receiveCancel"));
    m_confirm = new BusyButton(QStringLiteral("Teslim Al"), QStringLiteral("check"), BusyButton::Variant::Filled, this);
    m_confirm->setObjectName(QStringLiteral("receiveConfirm"));
    // Neither button is the default, so Enter never presses one; keyPressEvent and the quantity
    // field's returnPressed decide what Enter does.
    for (BusyButton *button : {m_cancel, m_confirm}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_quantity->edit(), &QLineEdit::textChanged, this, &ReceiveStepDialog::reevaluate);
    connect(m_quantity->edit(), &QLineEdit::returnPressed, this, [this] { confirm(); });

    setTabOrder(m_quantity->edit(), m_note);
    setTabOrder(m_note, m_cancel);
    setTabOrder(m_cancel, m_confirm);
    m_quantity->edit()->setFocus();
    m_quantity->edit()->selectAll();
    // The initial evaluation fills the waste box and sets the confirm button before the dialog is
    // shown.
    reevaluate();
    m_typed.take(this); // the proposed quantity and an empty note: nothing typed yet
}

std::optional<double> ReceiveStepDialog::receivedQuantity() const
{
    // The valid range is inclusive. With 10 sent, "10" and "0" pass, while "10.5", "-1" and text
    // that does not parse give nullopt.
    const std::optional<double> value = parseUserNumber(m_quantity->text());
    if (!value || *value < 0 || *value > m_sent)
        return std::nullopt;
    return value;
}

QString ReceiveStepDialog::wasteText() const
{
    return m_wasteValue->text();
}

void ReceiveStepDialog::reevaluate()
{
    const std::optional<double> received = receivedQuantity();
    // A blank field shows no range error, yet confirm stays disabled because received is empty.
    const bool blank = m_quantity->text().trimmed().isEmpty();
    m_quantity->setError(blank || received ? QString() : kRangeError);

    QColor colour = AppColors::label;
    QString icon = QStringLiteral("calculate");
    if (!received) {
        m_tone = WasteTone::None;
        m_wasteValue->setText(QStringLiteral("Geçerli teslim miktarı giriniz."));
    } else {
        // For example, sent 10 and received 7.5 give a waste of 2.5, which is Positive and shown
        // with the error colour and a warning icon. Received 10 gives 0, which is Zero and shown
        // with the success colour and a check.
        const double waste = m_sent - *received;
        m_tone = waste > 0 ? WasteTone::Positive : WasteTone::Zero;
        colour = waste > 0 ? AppColors::error : AppColors::success;
        icon = waste > 0 ? QStringLiteral("warning") : QStringLiteral("check_circle");
        m_wasteValue->setText(workorder_rules::formatQuantity(waste) + QLatin1Char(' ') + m_unit);
    }
    const QString tone = m_tone == WasteTone::Positive ? QStringLiteral("danger")
                         : m_tone == WasteTone::Zero   ? QStringLiteral("success")
                                                       : QStringLiteral("none");
    // The same tone name ("danger", "success" or "none") goes on both the box and the value, so
    // one state styles both.
    setStyleProperty(m_wasteBox, "tone", tone);
    setStyleProperty(m_wasteValue, "tone", tone);
    m_wasteIcon->setPixmap(Icons::pixmap(icon, colour, 24, devicePixelRatioF()));
    m_wasteBox->setAccessibleName(QStringLiteral("Otomatik hesaplanan fire: ") + m_wasteValue->text());
    // Confirm is enabled only when no save is running and the quantity is in range.
    m_confirm->setEnabled(!m_saving && received.has_value());
}

void ReceiveStepDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_quantity->edit()->setEnabled(!saving);
    m_note->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    m_confirm->setBusy(saving, QStringLiteral("Kaydediliyor..."));
    // When saving ends, reevaluate restores the confirm button's enabled state from the current
    // quantity instead of simply enabling it.
    if (!saving)
        reevaluate();
}

QCoro::Task<> ReceiveStepDialog::confirm()
{
    // This blocks a second submit, for example Enter pressed in the quantity field while a save
    // runs.
    if (m_saving || !receivedQuantity())
        co_return;
    QPointer<ReceiveStepDialog> self(this);
    setSaving(true);
    // The quantity is read again after setSaving, and the save is abandoned if it is no longer
    // valid.
    const std::optional<double> received = receivedQuantity();
    if (!received) {
        setSaving(false);
        co_return;
    }
    // The waste passed on is computed exactly as the waste box shows it.
    const bool stored = co_await m_submit(*received, m_sent - *received, m_note->toPlainText().trimmed());
    if (!self)
        co_return;
    // The dialog closes only on success while it is still shown. Otherwise setSaving(false)
    // re-enables the inputs so the user can retry.
    if (stored && isVisible()) {
        accept();
        co_return;
    }
    setSaving(false);
}

// Both Vazgeç and Escape reach this override. Both are ignored while a save runs or the question
// is already open.
void ReceiveStepDialog::reject()
{
    if (m_saving || m_asking)
        return;
    // m_typed compares against the snapshot taken at the end of the constructor.
    if (m_typed.differs(this)) {
        rejectAfterAsking();
        return;
    }
    QDialog::reject();
}

QCoro::Task<> ReceiveStepDialog::rejectAfterAsking()
{
    QPointer<ReceiveStepDialog> self(this);
    // m_asking stops a second cancel from opening another question while this one is awaited.
    m_asking = true;
    const bool leave = co_await confirmDialog(this, unsavedChangesQuestion());
    if (!self)
        co_return;
    m_asking = false;
    // The dialog leaves only when the user agreed and no save started while the question was open.
    if (leave && !m_saving)
        QDialog::reject();
}

void ReceiveStepDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter in the quantity field confirms (handled there); elsewhere it does not press a button, so a
    // half-typed note is never sent by accident.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace lidora

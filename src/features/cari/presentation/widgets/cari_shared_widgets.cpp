/*
 * Shared widgets and helpers for the current-account screens: a colour and icon per kind, a check
 * that a page is still on the router's stack, titled section cards, styled text and dropdown
 * fields with inline errors, a status badge, label–value detail rows, a top bar and an on/off
 * switch with its tile. The input stylesheet from cariFieldDecoration switches on an "error"
 * dynamic property that CariAppField::setError sets and then re-polishes. Overlaid widgets such as
 * the dropdown arrow and a text field's trailing button are kept in place by small event filters
 * that move them on every resize and show.
 */
#include "features/cari/presentation/widgets/cari_shared_widgets.h"

#include "app/router/app_router.h"
#include "core/router/router.h"
#include "core/theme/app_colors.h"
#include "core/widgets/icons.h"
#include "core/widgets/top_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace lidora {

namespace {

// The background of every input styled by cariFieldDecoration.
const QColor kFieldFill{0xF8, 0xFA, 0xFC};

// Qt evaluates property selectors such as [error="true"] only when it polishes a widget, so after
// a dynamic property changes the style has to be removed and applied again for the new rule to
// show.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

// Gives each kind two colours and an icon name. These are used together, so changing one kind's
// entry changes only that kind.
CariTypeStyle cariTypeStyle(CariType type)
{
    switch (type) {
    case CariType::musteri:
        return {QColor(0x25, 0x63, 0xEB), QColor(0xE0, 0xEC, 0xFF), QStringLiteral("groups")};
    case CariType::tedarikci:
        return {QColor(0x16, 0xA3, 0x4A), QColor(0xDC, 0xFC, 0xE7), QStringLiteral("local_shipping")};
    case CariType::personel:
        return {QColor(0xD9, 0x77, 0x06), QColor(0xFE, 0xF3, 0xC7), QStringLiteral("badge")};
    case CariType::diger:
        return {QColor(0x7C, 0x3A, 0xED), QColor(0xED, 0xE9, 0xFE), QStringLiteral("business_center")};
    case CariType::fason:
        return {QColor(0xDC, 0x26, 0x26), QColor(0xFE, 0xE2, 0xE2), QStringLiteral("precision_manufacturing")};
    }
    // Reached only for a value that none of the cases name, for example one cast from an unknown
    // number.
    return {AppColors::grey, AppColors::pageBackground, QStringLiteral("help")};
}

// A page already deleted reads as gone. Without a router, or when the page is not a direct child
// of the router's stacked view, it counts as shown. Otherwise it counts as shown only while the
// stack still holds it.
bool cariPageStillShown(const QPointer<QWidget> &page)
{
    if (!page)
        return false;
    if (!AppRouter::exists())
        return true;
    QStackedWidget *view = AppRouter::router().view();
    if (page->parentWidget() != view)
        return true;
    return view->indexOf(page) >= 0;
}

// ---------------------------------------------------------------------------------------------------

CariSectionCard::CariSectionCard(const QString &title, QWidget *parent)
    : QFrame(parent)
    , m_title(new QLabel(title, this))
    , m_body(new QVBoxLayout)
{
    // The id selector keeps the border and radius on this frame alone; a plain QFrame rule would
    // cascade to child frames too.
    setObjectName(QStringLiteral("cariSectionCard"));
    setStyleSheet(QStringLiteral("QFrame#cariSectionCard { background: white; border: 1px solid %1; border-radius: 22px; }")
                      .arg(AppColors::divider.name()));
    m_title->setObjectName(QStringLiteral("cariSectionTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800; color: %1; background: transparent;")
                               .arg(AppColors::ink.name()));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 16, 18, 16);
    outer->setSpacing(14);
    outer->addWidget(m_title);
    // The body gets no margins of its own because the outer layout already supplies them. It is
    // parented by being added to the outer layout.
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(12);
    outer->addLayout(m_body);
}

QString CariSectionCard::title() const
{
    return m_title->text();
}

// ---------------------------------------------------------------------------------------------------

void cariFieldDecoration(QWidget *input, const QString &label, const QString &hint)
{
    input->setProperty("cariField", true);
    input->setAccessibleName(label);
    // Line and plain-text edits always take the hint. A combo box keeps its current placeholder
    // when the hint is empty.
    if (auto *line = qobject_cast<QLineEdit *>(input))
        line->setPlaceholderText(hint);
    else if (auto *multi = qobject_cast<QPlainTextEdit *>(input))
        multi->setPlaceholderText(hint);
    else if (auto *combo = qobject_cast<QComboBox *>(input); combo && !hint.isEmpty())
        combo->setPlaceholderText(hint);
    const QString fill = kFieldFill.name();
    const QString border = AppColors::divider.name();
    const QString navy = AppColors::navy.name();
    const QString error = AppColors::error.name();
    // %1 fill, %2 border, %3 focus colour, %4 error, %5 text, %6 read-only text. On focus the
    // border grows from 1 to 2 px while the padding shrinks by 1, so the text does not move.
    input->setStyleSheet(QStringLiteral(
        "QLineEdit, QPlainTextEdit, QComboBox { background: %1; border: 1px solid %2; border-radius: 16px; padding: 12px 14px; color: %5; }"
        "QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border: 2px solid %3; padding: 11px 13px; }"
        "QLineEdit[error=\"true\"], QPlainTextEdit[error=\"true\"] { border: 1px solid %4; }"
        "QLineEdit[error=\"true\"]:focus, QPlainTextEdit[error=\"true\"]:focus { border: 2px solid %4; padding: 11px 13px; }"
        "QLineEdit:read-only { color: %6; }"
        "QComboBox::drop-down { border: none; width: 36px; }"
        "QComboBox QAbstractItemView { background: white; border: 1px solid %2; selection-background-color: #EEF2F7; selection-color: %5; }")
                             .arg(fill, border, navy, error, AppColors::ink.name(), AppColors::label.name()));
}

QLabel *cariCentredText(const QString &text, int px, int weight, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Plain text, so a value containing markup is shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2; color: %3; background: transparent;")
                             .arg(px)
                             .arg(weight)
                             .arg(color.name()));
    return label;
}

void cariAddDropdownArrow(QComboBox *combo)
{
    // A child label drawn over the combo box. Because it ignores the mouse, clicks still reach the
    // combo and open its list.
    auto *arrow = new QLabel(combo);
    arrow->setObjectName(QStringLiteral("dropdownArrow"));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    arrow->setPixmap(Icons::pixmap(QStringLiteral("expand_more"), AppColors::label, 22, 2.0));
    arrow->setFixedSize(22, 22);
    arrow->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    struct Placer : QObject
    {
        QComboBox *combo;
        QLabel *arrow;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
                arrow->move(combo->width() - arrow->width() - 12, (combo->height() - arrow->height()) / 2);
            // Returning false lets the combo handle the resize and show itself.
            return false;
        }
    };
    auto *placer = new Placer;
    // Parented to the combo, so the filter is deleted with it.
    placer->setParent(combo);
    placer->combo = combo;
    placer->arrow = arrow;
    combo->installEventFilter(placer);
}

// ---------------------------------------------------------------------------------------------------

CariAppField::CariAppField(const QString &label, const QString &hint, int lines, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_error(new QLabel(this))
{
    m_label->setProperty("role", QStringLiteral("fieldLabel"));
    m_error->setProperty("role", QStringLiteral("fieldError"));
    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setWordWrap(true);
    m_error->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_label);
    // Exactly one editor is created: a line edit for one line, a plain-text edit otherwise. text,
    // setText, setReadOnly and editor pick whichever one exists.
    if (lines <= 1) {
        m_line = new QLineEdit(this);
        m_line->setMinimumHeight(48);
        cariFieldDecoration(m_line, label, hint);
        // The buddy lets the label's mnemonic move focus into the editor.
        m_label->setBuddy(m_line);
        layout->addWidget(m_line);
    } else {
        m_multi = new QPlainTextEdit(this);
        // Tab moves to the next field instead of inserting a tab character.
        m_multi->setTabChangesFocus(true);
        const int lineHeight = m_multi->fontMetrics().lineSpacing();
        // With a line spacing of 17 px, three lines give 3 × 17 + 34 = 85 px.
        m_multi->setFixedHeight(lines * lineHeight + 34);
        cariFieldDecoration(m_multi, label, hint);
        m_label->setBuddy(m_multi);
        layout->addWidget(m_multi);
    }
    layout->addWidget(m_error);
}

QString CariAppField::label() const
{
    return m_label->text();
}

QString CariAppField::text() const
{
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void CariAppField::setText(const QString &text)
{
    if (m_line)
        m_line->setText(text);
    else
        m_multi->setPlainText(text);
}

void CariAppField::setReadOnly(bool readOnly)
{
    if (m_line)
        m_line->setReadOnly(readOnly);
    else
        m_multi->setReadOnly(readOnly);
}

void CariAppField::setKeyboard(Qt::InputMethodHints hints)
{
    editor()->setInputMethodHints(hints);
}

QWidget *CariAppField::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_multi);
}

QToolButton *CariAppField::addTrailingButton(const QString &iconName, const QString &tooltip)
{
    // Only a single-line field can carry a trailing button.
    Q_ASSERT(m_line);
    auto *button = makeIconButton(iconName, tooltip, m_line, 20);
    button->setObjectName(QStringLiteral("trailingButton"));
    // Reachable with Tab, but a click leaves the focus (and the selection) in the field.
    button->setFocusPolicy(Qt::TabFocus);
    button->setFixedSize(34, 34);
    // The right text margin keeps typed text from running under the 34 px button.
    m_line->setTextMargins(0, 0, 36, 0);
    struct Placer : QObject
    {
        QLineEdit *edit;
        QToolButton *button;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
                button->move(edit->width() - button->width() - 8, (edit->height() - button->height()) / 2);
            return false;
        }
    };
    auto *placer = new Placer;
    placer->setParent(m_line);
    placer->edit = m_line;
    placer->button = button;
    m_line->installEventFilter(placer);
    return button;
}

bool CariAppField::validate()
{
    // Without a validator the message is empty, so the field passes and any error shown before is
    // cleared.
    const QString message = m_validator ? m_validator(text()) : QString();
    setError(message);
    return message.isEmpty();
}

void CariAppField::setError(const QString &message)
{
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
    // The property drives the red-border rules of cariFieldDecoration, and repolish makes them
    // take effect at once.
    editor()->setProperty("error", !message.isEmpty());
    repolish(editor());
}

QString CariAppField::error() const
{
    // isHidden reflects only the explicit hide in setError, so the error is reported even while
    // the field's window is not on screen.
    return m_error->isHidden() ? QString() : m_error->text();
}

// ---------------------------------------------------------------------------------------------------

CariDropdownField::CariDropdownField(const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_combo(new QComboBox(this))
{
    m_label->setProperty("role", QStringLiteral("fieldLabel"));
    m_label->setBuddy(m_combo);
    m_combo->setMinimumHeight(48);
    m_combo->setMaxVisibleItems(12);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(8);
    cariFieldDecoration(m_combo, label);
    cariAddDropdownArrow(m_combo);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_label);
    layout->addWidget(m_combo);
    // activated fires only on a user's choice, not on setCurrentIndex, so programmatic changes
    // never emit valueChanged.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            Q_EMIT valueChanged(m_combo->itemData(index));
    });
}

void CariDropdownField::setEntries(const QList<Entry> &entries, const QVariant &current)
{
    // Blocks the combo's own signals, such as currentIndexChanged, while the items are rebuilt.
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    for (const Entry &entry : entries)
        m_combo->addItem(entry.text, entry.value);
    setCurrentValue(current);
}

void CariDropdownField::setCurrentValue(const QVariant &value)
{
    const QSignalBlocker blocker(m_combo);
    const int index = m_combo->findData(value);
    // A value missing from the entries leaves nothing selected and is shown as placeholder text
    // instead, so a stored value is still visible. When the value is found, the placeholder is
    // cleared.
    m_combo->setPlaceholderText(index < 0 ? value.toString() : QString());
    m_combo->setCurrentIndex(index);
}

QVariant CariDropdownField::currentValue() const
{
    // Invalid when nothing is selected, for example after setCurrentValue with a value not in the
    // list.
    return m_combo->currentData();
}

QString CariDropdownField::currentText() const
{
    return m_combo->currentText();
}

QString CariDropdownField::label() const
{
    return m_label->text();
}

// ---------------------------------------------------------------------------------------------------

CariStatusBadge::CariStatusBadge(bool isActive, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("cariStatusBadge"));
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setActive(isActive);
}

void CariStatusBadge::setActive(bool isActive)
{
    // The text, colours and accessible name are all derived from the one flag, so they change
    // together.
    m_active = isActive;
    setText(isActive ? QStringLiteral("Aktif") : QStringLiteral("Pasif"));
    const QColor fg = isActive ? AppColors::success : AppColors::error;
    const QColor bg = isActive ? QColor(0xDC, 0xFC, 0xE7) : QColor(0xFE, 0xE2, 0xE2);
    setStyleSheet(QStringLiteral("QLabel#cariStatusBadge { color: %1; background: %2; border-radius: 13px;"
                                 " padding: 5px 12px; font-size: 12px; font-weight: 800; }")
                      .arg(fg.name(), bg.name()));
    setAccessibleName(text());
}

// ---------------------------------------------------------------------------------------------------

CariDetailRow::CariDetailRow(const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_value(new QLabel(value, this))
{
    // A fixed label width lines the values up across rows.
    m_label->setFixedWidth(110);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setWordWrap(true);
    m_label->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 13px; background: transparent;")
                               .arg(AppColors::label.name()));
    m_value->setWordWrap(true);
    m_value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The value can be selected and copied, and as plain text any markup is shown literally.
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_value->setTextFormat(Qt::PlainText);
    m_value->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: transparent;").arg(AppColors::ink.name()));
    m_value->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(10);
    layout->addWidget(m_label, 0, Qt::AlignTop);
    layout->addWidget(m_value, 1);
    setAccessibleName(label);
}

void CariDetailRow::setValue(const QString &value)
{
    m_value->setText(value);
    // Screen readers hear the value together with its label, as "label: value".
    m_value->setAccessibleName(m_label->text() + QStringLiteral(": ") + value);
}

QString CariDetailRow::label() const
{
    return m_label->text();
}

QString CariDetailRow::value() const
{
    return m_value->text();
}

CariDetailSection::CariDetailSection(const QString &title, const QList<CariDetailRow *> &rows, QWidget *parent)
    : CariSectionCard(title, parent)
    , m_rows(rows)
{
    body()->setSpacing(6);
    for (CariDetailRow *row : rows) {
        // Rows are reparented into the section, and the list is kept as given.
        row->setParent(this);
        body()->addWidget(row);
    }
}

// ---------------------------------------------------------------------------------------------------

CariTopBar::CariTopBar(const QString &title, const QString &leadingTooltip, QWidget *parent)
    : TopBar(title, parent, TitleAlignment::Centre, leadingTooltip)
{
    // Passes the top bar's back signal on as leadingClicked.
    connect(this, &TopBar::backRequested, this, &CariTopBar::leadingClicked);
}

// ---------------------------------------------------------------------------------------------------

CariSwitch::CariSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    // Being checkable, a click toggles the state and emits toggled.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CariSwitch::sizeHint() const
{
    return {52, 32};
}

void CariSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // For the 52×32 size hint the track is 44×22 with radius 11, and the thumb is 16 px wide. The
    // thumb's x is 7 when off and 48 − 3 − 16 = 29 when on.
    const QRectF track = QRectF(rect()).adjusted(4, 5, -4, -5);
    const qreal radius = track.height() / 2;
    const bool on = isChecked();
    QColor trackColor = on ? AppColors::navy : QColor(0xE2, 0xE8, 0xF0);
    if (!isEnabled())
        trackColor.setAlpha(110);
    // The focus ring is drawn just outside the track, with a radius 3 larger.
    if (hasFocus()) {
        painter.setPen(QPen(AppColors::orange, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 2, -1, -2), radius + 3, radius + 3);
    }
    // Only the off track gets an outline, so its light fill stands out from the background.
    painter.setPen(on ? Qt::NoPen : QPen(QColor(0xCB, 0xD5, 0xE1), 1));
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, radius, radius);
    const qreal thumb = track.height() - 6;
    const qreal x = on ? track.right() - 3 - thumb : track.left() + 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? QColor(Qt::white) : AppColors::label);
    painter.drawEllipse(QRectF(x, track.top() + 3, thumb, thumb));
}

CariSwitchTile::CariSwitchTile(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_subtitle(new QLabel(subtitle, this))
    , m_switch(new CariSwitch(this))
{
    setCursor(Qt::PointingHandCursor);
    m_title->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 700; color: %1; background: transparent;")
                               .arg(AppColors::ink.name()));
    m_subtitle->setObjectName(QStringLiteral("switchSubtitle"));
    m_subtitle->setWordWrap(true);
    m_subtitle->setStyleSheet(QStringLiteral("font-size: 12px; color: %1; background: transparent;").arg(AppColors::label.name()));
    m_switch->setAccessibleName(title);
    m_switch->setAccessibleDescription(subtitle);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(12);
    layout->addLayout(texts, 1);
    layout->addWidget(m_switch, 0, Qt::AlignVCenter);
    // Focus given to the tile goes to the switch, so keyboard use toggles the switch itself.
    setFocusProxy(m_switch);
}

bool CariSwitchTile::isChecked() const
{
    return m_switch->isChecked();
}

void CariSwitchTile::setChecked(bool checked)
{
    m_switch->setChecked(checked);
}

void CariSwitchTile::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    // The switch's accessible description follows the visible subtitle.
    m_switch->setAccessibleDescription(subtitle);
}

QString CariSwitchTile::title() const
{
    return m_title->text();
}

QString CariSwitchTile::subtitle() const
{
    return m_subtitle->text();
}

void CariSwitchTile::mouseReleaseEvent(QMouseEvent *event)
{
    // A left release inside the tile toggles an enabled switch through click, which emits the same
    // signals as a direct click. A release dragged outside the tile, or on a disabled switch,
    // falls through to QWidget.
    if (event->button() == Qt::LeftButton && m_switch->isEnabled() && rect().contains(event->position().toPoint())) {
        m_switch->click();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace lidora

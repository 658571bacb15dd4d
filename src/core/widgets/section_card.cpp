/*
 * Builds the card widgets that detail screens are made of: a titled white card whose body layout
 * callers fill, a two-column label/value row, and a card that stacks such rows. DetailSection is a
 * SectionCard that adopts ready-made DetailRow objects, reparents them and adds them to the card's
 * body in list order, keeping the list for later lookup. Values go through orDash before reaching
 * a row, so empty fields read "-". Colours come from AppColors and are baked into style sheets
 * when each widget is built.
 */
#include "core/widgets/section_card.h"

#include "core/theme/app_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lidora {

// Only an empty string is replaced: orDash("") gives "-", while a single space is returned as it
// is.
QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

SectionCard::SectionCard(const QString &title, QWidget *parent)
    : QFrame(parent)
    , m_title(new QLabel(title, this))
    , m_body(new QVBoxLayout)
{
    // The style sheet below selects by this object name, so the border and rounded corners apply
    // to the card itself and not to any QFrame nested in it.
    setObjectName(QStringLiteral("sectionCard"));
    setStyleSheet(QStringLiteral("QFrame#sectionCard { background: white; border: 1px solid %1; border-radius: 22px; }")
                      .arg(AppColors::divider.name()));
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800; color: %1; background: transparent;")
                               .arg(AppColors::ink.name()));
    // The body layout is created without a parent and handed to this outer layout, which then owns
    // it; callers add their content through body().
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 16, 18, 16);
    outer->setSpacing(14);
    outer->addWidget(m_title);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(12);
    outer->addLayout(m_body);
}

QString SectionCard::title() const
{
    return m_title->text();
}

// ---------------------------------------------------------------------------------------------------

DetailRow::DetailRow(const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_value(new QLabel(value, this))
{
    // The fixed 110 px label column lines up the values of every row in a section, however long
    // each label is.
    m_label->setFixedWidth(110);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setWordWrap(true);
    m_label->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 13px; background: transparent;")
                               .arg(AppColors::label.name()));
    m_value->setWordWrap(true);
    m_value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Values may come from the server, so they are always shown as plain text, never interpreted
    // as rich text.
    m_value->setTextFormat(Qt::PlainText);
    m_value->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: transparent;").arg(AppColors::ink.name()));
    m_value->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(10);
    layout->addWidget(m_label, 0, Qt::AlignTop);
    layout->addWidget(m_value, 1);
    // Until setValue is called, only the row carries a name, the label alone; the value label gets
    // its own combined name only through setValue.
    setAccessibleName(label);
}

void DetailRow::setValue(const QString &value)
{
    m_value->setText(value);
    // For example, label "Telefon" and value "555" give the accessible name "Telefon: 555".
    m_value->setAccessibleName(m_label->text() + QStringLiteral(": ") + value);
}

QString DetailRow::label() const
{
    return m_label->text();
}

QString DetailRow::value() const
{
    return m_value->text();
}

DetailSection::DetailSection(const QString &title, const QList<DetailRow *> &rows, QWidget *parent)
    : SectionCard(title, parent)
    , m_rows(rows)
{
    // Rows sit closer together than the base card's default body spacing of 12.
    body()->setSpacing(6);
    for (DetailRow *row : rows) {
        // Reparenting ties each row's lifetime to the section even when the caller created it
        // without a parent.
        row->setParent(this);
        body()->addWidget(row);
    }
}

} // namespace lidora

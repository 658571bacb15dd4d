#include "core/widgets/search_field.h"

#include "core/theme/app_colors.h"
#include "core/widgets/decorative_icon.h"
#include "core/widgets/icons.h"

#include <QAction>
#include <QLineEdit>

namespace lidora {

QLineEdit *makeSearchField(const QString &hint, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(hint);
    field->setAccessibleName(hint);
    field->setMinimumHeight(48);
    addDecorativeIcon(field, Icons::icon(QStringLiteral("search"), AppColors::navy, 20));
    // The field's own clear button: the line edit names its button after the action's text, so
    // screen readers read "Temizle".
    QAction *clear = field->addAction(Icons::icon(QStringLiteral("close"), AppColors::label, 20), QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("clearSearch"));
    clear->setText(QStringLiteral("Temizle"));
    clear->setToolTip(QStringLiteral("Temizle"));
    clear->setVisible(false);
    QObject::connect(clear, &QAction::triggered, field, &QLineEdit::clear);
    QObject::connect(field, &QLineEdit::textChanged, clear, [clear](const QString &text) { clear->setVisible(!text.isEmpty()); });
    return field;
}

} // namespace lidora

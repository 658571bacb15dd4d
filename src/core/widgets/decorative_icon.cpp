/*
 * Marks a line edit's leading icon action with a property. On first use, it installs an
 * accessibility factory that recognises the tool button showing such an action. For that button,
 * the factory returns an interface with no name, no actions and no focus, reported as invisible.
 * For any other object the factory returns null, so those objects keep their usual interfaces.
 */
#include "core/widgets/decorative_icon.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QLineEdit>
#include <QToolButton>

namespace lidora {

namespace {

const char *const kDecorative = "lidoraDecorativeIcon";

// The icon as assistive technology sees it: a picture that is not shown, with no name and no action.
class DecorativeIconAccessible : public QAccessibleWidget
{
public:
    explicit DecorativeIconAccessible(QWidget *button)
        : QAccessibleWidget(button, QAccessible::Graphic)
    {
    }

    QString text(QAccessible::Text) const override { return {}; }
    QStringList actionNames() const override { return {}; }
    void doAction(const QString &) override {}

    QAccessible::State state() const override
    {
        // The state starts from the widget's own state, then is forced to invisible and
        // unfocusable.
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.focusable = false;
        s.focused = false;
        return s;
    }
};

QAccessibleInterface *decorativeIconFactory(const QString &, QObject *object)
{
    // The line edit's icon buttons are tool buttons that show their action.
    auto *button = qobject_cast<QToolButton *>(object);
    // Returning null lets Qt fall back to its other factories and built-in interfaces for this
    // object.
    if (!button || !button->parentWidget() || !qobject_cast<QLineEdit *>(button->parentWidget()))
        return nullptr;
    // A mark on either the button's action list or its default action is enough.
    for (QAction *action : button->actions()) {
        if (isDecorativeIcon(action))
            return new DecorativeIconAccessible(button);
    }
    if (isDecorativeIcon(button->defaultAction()))
        return new DecorativeIconAccessible(button);
    return nullptr;
}

} // namespace

QAction *addDecorativeIcon(QLineEdit *edit, const QIcon &icon)
{
    // A function-local static runs the lambda only on the first call, so the factory is installed
    // once however many icons are added.
    static const bool installed = [] {
        QAccessible::installFactory(decorativeIconFactory);
        return true;
    }();
    Q_UNUSED(installed);
    QAction *action = edit->addAction(icon, QLineEdit::LeadingPosition);
    action->setProperty(kDecorative, true);
    return action;
}

bool isDecorativeIcon(const QAction *action)
{
    // A null action is not decorative.
    return action && action->property(kDecorative).toBool();
}

} // namespace lidora

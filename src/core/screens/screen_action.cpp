/*
 * Runs one action at a time for each screen and reports its outcome in the message bar, and asks
 * the delete question before such an action. runScreenAction marks the screen busy through a
 * dynamic property on the widget, awaits the action while keeping any exception, then clears the
 * mark and reports only if the screen still exists and is shown. confirmDeletion answers true only
 * when the user agreed and the page is still shown after the dialog.
 */
#include "core/screens/screen_action.h"

#include "core/network/errors.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/page.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace lidora {

namespace {

// The busy mark is a dynamic property of the screen widget, so each screen has its own mark and it
// goes away with the widget.
const char *const kRunning = "lidoraActionRunning";

} // namespace

bool screenActionRunning(const QWidget *screen)
{
    return screen && screen->property(kRunning).toBool();
}

QCoro::Task<bool> confirmDeletion(QWidget *screen, QString title, QString text)
{
    QPointer<QWidget> self(screen);
    // A named value: GCC 12 destroys a temporary made inside a co_await expression twice.
    ConfirmOptions question;
    question.title = title;
    question.text = text;
    question.confirmLabel = QStringLiteral("Sil");
    question.confirmIcon = QStringLiteral("delete_outline");
    question.destructive = true;
    const bool confirmed = co_await confirmDialog(screen, question);
    co_return confirmed && pageStillShown(self);
}

QCoro::Task<bool> runScreenAction(QWidget *screen, std::function<void(bool)> setBusy, std::function<QCoro::Task<>()> action,
                                  ActionReport report)
{
    // A call made while another action of the same screen is awaited stops here and changes
    // nothing.
    if (!screen || screenActionRunning(screen))
        co_return false;
    QPointer<QWidget> self(screen);
    screen->setProperty(kRunning, true);
    if (setBusy)
        setBusy(true);
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    // The screen was destroyed during the await; `screen` must not be touched any more.
    if (!self)
        co_return false;
    screen->setProperty(kRunning, false);
    if (setBusy)
        setBusy(false);
    // Closed or replaced meanwhile: the busy state is already cleared, but no message is shown.
    if (!pageStillShown(self))
        co_return false;
    if (failure) {
        const QString text = report.fullErrorText ? errorDisplayText(failure) : cleanedErrorText(failure);
        MessageBar::show(screen, report.failurePrefix + text, MessageBar::Kind::Error);
        co_return false;
    }
    if (!report.success.isEmpty())
        MessageBar::show(screen, report.success, MessageBar::Kind::Success);
    co_return true;
}

} // namespace lidora

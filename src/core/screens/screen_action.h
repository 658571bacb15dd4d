#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace lidora {

// How a screen action reports its end in the message bar.
struct ActionReport
{
    QString success;             // shown in green on success; nothing when empty
    QString failurePrefix;       // put before the error text, for example "Silme sırasında hata oluştu: "
    bool fullErrorText = false;  // the error's display text ("Exception: ...") instead of the cleaned text
};

// Runs an action of `screen` (record a movement, delete a record, save a form): `setBusy(true)` before
// it, `setBusy(false)` after it, and its outcome in the message bar. While it runs a second call for
// the same screen does nothing and answers false, so a second press sends nothing. Answers true on
// success; false on failure, on a refused second call, and when the screen closed meanwhile (then
// nothing more is touched).
QCoro::Task<bool> runScreenAction(QWidget *screen, std::function<void(bool)> setBusy, std::function<QCoro::Task<>()> action,
                                  ActionReport report);

// Pass named std::function objects, not lambdas: GCC 12 destroys temporaries made inside a co_await
// expression twice.

// Asks whether to delete (`title`, `text`, a red "Sil" and "Vazgeç"); true when the user agreed and
// `screen` is still shown.
QCoro::Task<bool> confirmDeletion(QWidget *screen, QString title, QString text);

// True while an action of `screen` runs.
bool screenActionRunning(const QWidget *screen);

} // namespace lidora

/*
 * An application-wide event filter switches each label to plain text when it is polished, before
 * it is first shown.
 */
#include "core/widgets/plain_text_labels.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

namespace lidora {

void PlainTextLabels::install()
{
    static PlainTextLabels *filter = nullptr;
    // Installs at most once, and only once the application object exists.
    if (filter || !QCoreApplication::instance())
        return;
    filter = new PlainTextLabels(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

bool PlainTextLabels::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Polish) {
        if (auto *label = qobject_cast<QLabel *>(watched))
            label->setTextFormat(Qt::PlainText);
    }
    // Returns false so the polish event still reaches the label.
    return false;
}

} // namespace lidora

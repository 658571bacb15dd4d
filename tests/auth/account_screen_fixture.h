#pragma once

// Helpers for the account screens' tests (profile, password change, settings): the program's window
// opened at a location, the confirmation dialog, and the accessibility check of every control.

#include "app/lidora_app.h"
#include "app/router/app_router.h"
#include "core/router/router.h"
#include "test_helpers.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <QWidget>

#include <memory>

namespace lidora::test {

// The program's root in a window of `size`, started at `location`; returns the page on top.
inline QWidget *openAt(std::unique_ptr<QWidget> &window, const QString &location, const QSize &size = QSize(1280, 720))
{
    window = std::make_unique<QWidget>();
    window->resize(size);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LidoraApp(window.get(), location));
    window->show();
    return AppRouter::router().currentPage();
}

// The visible confirmation dialog, or nullptr when none opened in time.
inline QDialog *waitForConfirmDialog(QWidget *window, int timeoutMs = 3000)
{
    QDialog *dialog = nullptr;
    waitUntil(
        [&] {
            dialog = window->findChild<QDialog *>(QStringLiteral("confirmDialog"));
            return dialog && dialog->isVisible();
        },
        timeoutMs);
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

inline void answerConfirmDialog(QDialog *dialog, bool yes)
{
    QTest::mouseClick(dialog->findChild<QPushButton *>(yes ? QStringLiteral("confirmAccept") : QStringLiteral("confirmCancel")),
                      Qt::LeftButton);
}

// Every visible control that takes the keyboard focus, as assistive technology sees it: those without
// an accessible name are listed by class and object name.
inline QStringList controlsWithoutName(QWidget *root)
{
    QStringList missing;
    // A list that is not empty is printed by QCOMPARE only by size: name the culprits.
    const auto report = qScopeGuard([&] {
        if (!missing.isEmpty())
            qWarning("controls without an accessible name: %s", qPrintable(missing.join(QStringLiteral(", "))));
    });
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(root) || !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            missing.append(QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName());
    }
    return missing;
}

// Types `text` into `widget` key by key, letters outside ASCII included (QTest::keyClicks knows only ASCII).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The accessible name and role of one widget.
inline QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

inline QAccessible::Role accessibleRole(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->role() : QAccessible::NoRole;
}

} // namespace lidora::test

/*
 * Builds the account screens' logout button and runs the logout behind it. `run` asks for
 * confirmation, awaits the login state's logout, adds a notice when the server did not confirm,
 * and navigates to the login route. Two flags keep a second start from doing anything while the
 * dialog is open or the logout is in flight. `setRunning` keeps the flag and the button's busy
 * look in step. A QPointer to this object is checked after every co_await, because the owning page
 * may be destroyed meanwhile.
 */
#include "features/auth/presentation/widgets/secure_logout.h"

#include "core/router/navigator.h"
#include "features/auth/presentation/auth_routes.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/message_bar.h"
#include "features/auth/presentation/providers/auth_providers.h"

namespace lidora {

BusyButton *makeSecureLogoutButton(QWidget *parent)
{
    auto *button = new BusyButton(QStringLiteral("Güvenli Çıkış"), QStringLiteral("logout"), BusyButton::Variant::Outlined, parent);
    button->setObjectName(QStringLiteral("secureLogoutButton"));
    button->setColors(QColor(0xFF, 0xF7, 0xF7), QColor(0xDC, 0x26, 0x26), QColor(0xFE, 0xCA, 0xCA));
    // A fixed height with an expanding horizontal policy makes the button take the full row width
    // at a constant height.
    button->setFixedHeight(54);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

SecureLogout::SecureLogout(QWidget *page, BusyButton *button, Texts texts)
    : QObject(page)
    , m_page(page)
    , m_button(button)
    , m_texts(std::move(texts))
{
}

QCoro::Task<> SecureLogout::run()
{
    // Either flag being set means a start is already under way, so a repeated click neither opens
    // a second dialog nor sends a second logout.
    if (m_running || m_asking)
        co_return;
    // Taken before the first suspension; after each co_await a null pointer means the page, and
    // this object with it, is gone, and no member may be touched.
    QPointer<SecureLogout> self(this);
    m_asking = true;
    // A named object: GCC 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmOptions options;
    options.title = QStringLiteral("Güvenli çıkış");
    options.text = m_texts.question;
    options.confirmLabel = QStringLiteral("Çıkış Yap");
    options.confirmIcon = QStringLiteral("logout");
    options.destructive = true;
    const bool confirmed = co_await confirmDialog(m_page, options);
    if (!self)
        co_return;
    // Cleared only after the dialog closes, so clicks during the question are ignored; a declined
    // question leaves both flags false.
    m_asking = false;
    if (!confirmed)
        co_return;

    setRunning(true);
    bool revokedOnServer = false;
    try {
        revokedOnServer = co_await authStateProvider().logout();
    } catch (...) {
        if (self)
            setRunning(false);
        throw;
    }
    if (!self)
        co_return;
    // A false result still counts as logged out: navigation happens either way, and only a neutral
    // 4000 ms notice is added.
    if (!revokedOnServer)
        MessageBar::show(m_page, m_texts.unconfirmedNotice, MessageBar::Kind::Neutral, 4000);
    Navigator::go(auth::routes::login());
    // The router removes the page later; until then it must not look busy.
    setRunning(false);
}

void SecureLogout::setRunning(bool running)
{
    // m_button is a QPointer, so a button destroyed before this object is skipped while the flag
    // still changes.
    m_running = running;
    if (m_button)
        m_button->setBusy(running, QStringLiteral("Çıkış yapılıyor..."));
}

} // namespace lidora

/*
 * Builds the sign-in screen: a scroll area whose canvas centres a column 300 to 430 pixels wide
 * between two stretches. The column holds the logo, brand labels, the form card and branding, and
 * two decorative circles sit behind it. The form card carries an e-mail field and a password field
 * with static validators, a busy button and a note. submit validates both fields and passes the
 * trimmed e-mail and the password to the auth state's login. It then either shows the error or
 * goes to home, and a busy flag blocks a second submit while the request runs.
 */
#include "features/auth/presentation/pages/login_page.h"

#include "core/router/home_routes.h"
#include "core/router/navigator.h"
#include "core/network/errors.h"
#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"
#include "core/utils/picture_fit.h"
#include "core/widgets/asset_logo.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/card.h"
#include "core/widgets/icons.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/quenzil_branding.h"
#include "core/widgets/text_field.h"
#include "features/auth/presentation/providers/auth_providers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lidora {

namespace {

// Labels are centred and wrap, so a long brand line breaks inside the column instead of widening
// it.
QLabel *loginLabel(const QString &text, const QString &role, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    setStyleRole(label, role);
    return label;
}

} // namespace

QString LoginPage::validateEmail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._%+\\-]+@[A-Za-z0-9.\\-]+\\.[A-Za-z]{2,}$"));
    // Surrounding spaces are ignored here, as they are when submitting, so an address that passes
    // is the one that is sent.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("E-posta zorunludur.");
    if (!pattern.match(trimmed).hasMatch())
        return QStringLiteral("Geçerli bir e-posta giriniz.");
    return {};
}

QString LoginPage::validatePassword(const QString &text)
{
    // The password is not trimmed, so spaces alone count as a password.
    return text.isEmpty() ? QStringLiteral("Şifre zorunludur.") : QString();
}

LoginPage::LoginPage(QWidget *parent)
    : Page(parent)
    , m_topCircle(new SoftCircle(245, AppColors::paleOrange, this))
    , m_bottomCircle(new SoftCircle(285, QColor(0xEF, 0xF4, 0xF8), this))
{
    setPageBackground(Qt::white);
    auto *scroll = new QScrollArea(this);
    // Widget-resizable, so the canvas follows the viewport's width and the stretches can centre
    // the column within it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *canvas = new QWidget(scroll);
    canvas->setObjectName(QStringLiteral("loginCanvas"));
    auto *outer = new QHBoxLayout(canvas);
    outer->setContentsMargins(20, 28, 20, 28);
    outer->addStretch();
    auto *column = new QWidget(canvas);
    column->setMaximumWidth(430);
    column->setMinimumWidth(300);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(new AssetLogo(QString::fromLatin1(PictureFit::kSignInLogo.asset), PictureFit::kSignInLogo.box(),
                                    QStringLiteral("agriculture"), 72, AppColors::orange, column),
                      0, Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addWidget(loginLabel(QStringLiteral("Lidora"), QStringLiteral("brand-title"), column));
    layout->addSpacing(6);
    layout->addWidget(loginLabel(QStringLiteral("Üretim süreçlerinizi güvenli ve düzenli yönetin"), QStringLiteral("brand-subtitle"), column));
    layout->addSpacing(8);
    layout->addWidget(loginLabel(QStringLiteral("CARİ  •  STOK  •  MALZEME  •  RAPOR"), QStringLiteral("brand-line"), column));
    layout->addSpacing(22);
    layout->addWidget(buildForm());
    layout->addSpacing(18);
    layout->addWidget(loginLabel(QStringLiteral("Orvessa • Lidora"), QStringLiteral("caption-strong"), column));
    layout->addSpacing(6);
    layout->addWidget(new QuenzilBranding(true, false, true, column), 0, Qt::AlignHCenter);
    layout->addStretch();

    // With a stretch factor of 10 against the side stretches' 0, the column takes spare width
    // first until it reaches 430 pixels. What is left goes to the sides, keeping the column
    // centred.
    outer->addWidget(column, 10);
    outer->addStretch();
    scroll->setWidget(canvas);
    contentLayout()->addWidget(scroll, 1);
    // Focus given to the page passes on to the e-mail edit.
    setFocusProxy(m_email->edit());
}

QWidget *LoginPage::buildForm()
{
    // Created without a parent; adding it to the column's layout in the constructor reparents it.
    auto *card = new Card(nullptr, 22, 22);
    card->body()->setSpacing(14);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(12);
    auto *lock = new QLabel(card);
    lock->setFixedSize(44, 44);
    lock->setAlignment(Qt::AlignCenter);
    lock->setPixmap(Icons::pixmap(QStringLiteral("lock"), AppColors::navy, 22, 2.0));
    setStyleRole(lock, QStringLiteral("icon-tile"));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new QLabel(QStringLiteral("Güvenli Giriş"), card);
    setStyleRole(title, QStringLiteral("dialog-title"));
    auto *subtitle = new QLabel(QStringLiteral("Hesap bilgilerinizle devam edin"), card);
    setStyleRole(subtitle, QStringLiteral("muted"));
    titles->addWidget(title);
    titles->addWidget(subtitle);
    heading->addWidget(lock);
    heading->addLayout(titles, 1);
    card->body()->addLayout(heading);

    m_email = new TextField(QStringLiteral("E-posta"), QStringLiteral("mail"), card);
    m_email->setObjectName(QStringLiteral("emailField"));
    m_email->setHint(QStringLiteral("ornek@orvessa.com.tr"));
    // The hints ask input methods for e-mail characters, with no prediction and no automatic
    // capitals.
    m_email->edit()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    m_email->setValidator(&LoginPage::validateEmail);
    card->body()->addWidget(m_email);

    m_password = new TextField(QStringLiteral("Şifre"), QStringLiteral("lock"), card);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->setPasswordToggle(QStringLiteral("Şifreyi göster"), QStringLiteral("Şifreyi gizle"));
    // The password is hidden from input methods and marked as sensitive, as on the password change
    // form.
    m_password->edit()->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhSensitiveData);
    m_password->setValidator(&LoginPage::validatePassword);
    card->body()->addWidget(m_password);

    m_loginButton = new BusyButton(QStringLiteral("Giriş Yap"), QStringLiteral("login"), BusyButton::Variant::Filled, card);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setFixedHeight(54);
    card->body()->addSpacing(4);
    card->body()->addWidget(m_loginButton);

    auto *note = new QWidget(card);
    note->setObjectName(QStringLiteral("loginNote"));
    auto *noteLayout = new QHBoxLayout(note);
    noteLayout->setContentsMargins(12, 10, 12, 10);
    noteLayout->setSpacing(10);
    auto *shield = new QLabel(note);
    shield->setPixmap(Icons::pixmap(QStringLiteral("shield"), AppColors::darkOrange, 20, 2.0));
    shield->setAlignment(Qt::AlignTop);
    auto *noteText = new QLabel(QStringLiteral("Bilgiler otomatik doldurulmaz. Uygulama tamamen kapatıldığında yeniden giriş istenir."), note);
    noteText->setWordWrap(true);
    noteText->setObjectName(QStringLiteral("loginNoteText"));
    noteLayout->addWidget(shield);
    noteLayout->addWidget(noteText, 1);
    card->body()->addWidget(note);

    // Enter in the e-mail field moves on; Enter in the password field (or the button) submits.
    connect(m_email->edit(), &QLineEdit::returnPressed, this, [this] { m_password->edit()->setFocus(); });
    connect(m_password->edit(), &QLineEdit::returnPressed, this, [this] { submit(); });
    connect(m_loginButton, &QPushButton::clicked, this, [this] { submit(); });
    return card;
}

void LoginPage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    // The circles sit 80 and 100 pixels past the top-right and bottom-left corners. For an 800 by
    // 600 page, the 285 circle goes to (-100, 600 - 285 + 100) = (-100, 415).
    m_topCircle->move(width() - m_topCircle->width() + 80, -80);
    m_bottomCircle->move(-100, height() - m_bottomCircle->height() + 100);
    // Lowering keeps both circles behind the scroll area's content.
    m_topCircle->lower();
    m_bottomCircle->lower();
}

QCoro::Task<> LoginPage::submit()
{
    if (m_busy)
        co_return;
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    // Both fields are validated on separate lines, so each invalid field shows its message in the
    // same pass.
    const bool emailOk = m_email->validate();
    const bool passwordOk = m_password->validate();
    if (!emailOk || !passwordOk)
        co_return;

    // Guards against the page being destroyed while login is awaited.
    QPointer<LoginPage> self(this);
    m_busy = true;
    m_loginButton->setBusy(true, QStringLiteral("Giriş yapılıyor..."));
    // Trimmed as validateEmail trimmed it, so the address sent is the one that passed validation.
    const QString email = m_email->text().trimmed();
    const QString password = m_password->text();
    std::exception_ptr failure;
    try {
        // Login goes through the auth state rather than the service directly. The failure is
        // stored so the busy state is reset once for both outcomes.
        co_await authStateProvider().login(email, password);
    } catch (...) {
        failure = std::current_exception();
    }
    // If the page was destroyed meanwhile, nothing of it is touched.
    if (!self)
        co_return;
    m_busy = false;
    // The button is released before any message shows, so the user can try again at once.
    m_loginButton->setBusy(false);
    if (failure) {
        // Any earlier message is hidden first, so the new error replaces it.
        MessageBar::hide(this);
        MessageBar::show(this, cleanedErrorText(failure), MessageBar::Kind::Error);
        co_return;
    }
    // On success the sign-in screen is left for home.
    Navigator::go(home::routes::home());
}

} // namespace lidora

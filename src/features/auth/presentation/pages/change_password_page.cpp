/*
 * Builds a scrolling, width-limited form of three password fields, with a strength meter under the
 * new one, and submits them through the auth service. Each validator reads the other fields' text
 * when validation runs: the new password is compared with the current text, and the repeat with
 * the new text. submit validates all three and locks the form while the request runs. On failure
 * it shows the error and keeps the input. On success it shows a message, forgets the form's
 * changed state and navigates back.
 */
#include "features/auth/presentation/pages/change_password_page.h"

#include "core/router/home_routes.h"
#include "core/router/navigator.h"
#include "core/network/errors.h"
#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/card.h"
#include "core/widgets/centered_column.h"
#include "core/widgets/info_note.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/text_field.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/auth/presentation/widgets/password_strength_meter.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lidora {

namespace {

// This is the widest the centred form column grows, in pixels.
constexpr int kPasswordFormWidth = 620;
// The limit is counted in Unicode code points, through toUcs4 in validateNew.
constexpr int kMinimumLength = 8;

} // namespace

QString ChangePasswordPage::validateCurrent(const QString &current)
{
    // Only emptiness is checked here; whether the current password is right is left to the server.
    return current.isEmpty() ? QStringLiteral("Mevcut şifrenizi giriniz.") : QString();
}

QString ChangePasswordPage::validateNew(const QString &newPassword, const QString &current)
{
    if (newPassword.isEmpty())
        return QStringLiteral("Yeni şifrenizi giriniz.");
    // A length counts characters, so a letter outside the basic plane counts once.
    if (newPassword.toUcs4().size() < kMinimumLength)
        return QStringLiteral("Yeni şifre en az 8 karakter olmalıdır.");
    // The comparison is exact, so a password that differs only in letter case counts as different.
    if (newPassword == current)
        return QStringLiteral("Yeni şifre mevcut şifreden farklı olmalıdır.");
    return {};
}

QString ChangePasswordPage::validateRepeat(const QString &repeat, const QString &newPassword)
{
    if (repeat.isEmpty())
        return QStringLiteral("Yeni şifreyi tekrar giriniz.");
    // The comparison is exact: "abcdefgh" and "abcdefgh " do not match.
    if (repeat != newPassword)
        return QStringLiteral("Yeni şifreler eşleşmiyor.");
    return {};
}

ChangePasswordPage::ChangePasswordPage(QWidget *parent)
    : Page(parent)
{
    setPageBackground(QColor(0xF4, 0xF7, 0xFB));
    setupTopBar(QStringLiteral("Şifre Değiştir"));

    const CenteredColumn frame = makeCenteredColumn(this, kPasswordFormWidth, QMargins(16, 12, 16, 28), 16);
    frame.scroll->setObjectName(QStringLiteral("changePasswordScroll"));
    frame.scroll->setAccessibleName(QStringLiteral("Şifre Değiştir"));
    frame.layout->addWidget(new InfoNote(QStringLiteral("shield"),
                                         QStringLiteral("Yeni şifreniz en az 8 karakter olmalıdır. Değişiklik Laravel API üzerinden güvenli şekilde uygulanır."),
                                         QColor(0x1F, 0x3C, 0x88), QColor(0xEA, 0xF1, 0xFF), frame.box));

    auto *card = new Card(frame.box, 22, 20);
    card->body()->setSpacing(14);
    // The fields of this form are outlined with a slightly smaller radius than the others.
    setStyleRole(card, QStringLiteral("password-card"));
    m_current = makePasswordField(QStringLiteral("Mevcut Şifre"), QStringLiteral("lock"), QStringLiteral("currentPasswordField"),
                                  QStringLiteral("Mevcut şifreyi"), card);
    m_new = makePasswordField(QStringLiteral("Yeni Şifre"), QStringLiteral("lock_reset"), QStringLiteral("newPasswordField"),
                              QStringLiteral("Yeni şifreyi"), card);
    m_repeat = makePasswordField(QStringLiteral("Yeni Şifre Tekrar"), QStringLiteral("lock_reset"), QStringLiteral("repeatPasswordField"),
                                 QStringLiteral("Yeni şifre tekrarını"), card);
    // The meter reads the new field's edit and is placed beneath it; the textChanged connection
    // below keeps it in step while typing.
    m_strength = new PasswordStrengthMeter(m_new->edit(), m_new);
    m_new->addBelowEdit(m_strength);
    m_current->setValidator(&ChangePasswordPage::validateCurrent);
    // The lambdas fetch the other field's text at validation time, so later edits to the current
    // or new password are taken into account.
    m_new->setValidator([this](const QString &text) { return validateNew(text, m_current->text()); });
    m_repeat->setValidator([this](const QString &text) { return validateRepeat(text, m_new->text()); });
    card->body()->addWidget(m_current);
    card->body()->addWidget(m_new);
    card->body()->addWidget(m_repeat);
    frame.layout->addWidget(card);
    connect(m_new->edit(), &QLineEdit::textChanged, m_strength, &PasswordStrengthMeter::setPassword);

    auto *sessionNote = new QLabel(QStringLiteral("Şifre değiştirildikten sonra bu oturum açık kalır; diğer API oturumları güvenlik amacıyla kapatılır."), frame.box);
    sessionNote->setWordWrap(true);
    sessionNote->setObjectName(QStringLiteral("sessionNote"));
    frame.layout->addWidget(sessionNote);

    m_submit = new BusyButton(QStringLiteral("Şifreyi Değiştir"), QStringLiteral("lock_reset"), BusyButton::Variant::Filled, frame.box);
    m_submit->setObjectName(QStringLiteral("changePasswordButton"));
    m_submit->setColors(QColor(0x1F, 0x3C, 0x88), Qt::white);
    m_submit->setFixedHeight(54);
    frame.layout->addWidget(m_submit);
    frame.layout->addStretch();
    contentLayout()->addWidget(frame.scroll, 1);

    // Enter moves to the next field; Enter in the last one (or the button) submits.
    connect(m_current->edit(), &QLineEdit::returnPressed, this, [this] { m_new->edit()->setFocus(); });
    connect(m_new->edit(), &QLineEdit::returnPressed, this, [this] { m_repeat->edit()->setFocus(); });
    connect(m_repeat->edit(), &QLineEdit::returnPressed, this, [this] { submit(); });
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    setFocusProxy(m_current->edit());
    markUnchanged(frame.scroll); // three empty fields
}

TextField *ChangePasswordPage::makePasswordField(const QString &label, const QString &icon, const QString &objectName,
                                                 const QString &toggleSubject, QWidget *parent)
{
    auto *field = new TextField(label, icon, parent);
    field->setObjectName(objectName);
    field->setPasswordToggle(toggleSubject + QStringLiteral(" göster"), toggleSubject + QStringLiteral(" gizle"));
    // These hints ask input methods to hide the text, skip prediction and capitals, and treat it
    // as sensitive data.
    field->edit()->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhSensitiveData);
    return field;
}

QCoro::Task<> ChangePasswordPage::submit()
{
    // A second Enter or click while a request is running is ignored.
    if (m_busy)
        co_return;
    // Each field is validated on its own line rather than in a short-circuit chain, so every
    // invalid field shows its message at once.
    const bool currentOk = m_current->validate();
    const bool newOk = m_new->validate();
    const bool repeatOk = m_repeat->validate();
    if (!currentOk || !newOk || !repeatOk)
        co_return;

    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    // Guards against the page being destroyed while the request is awaited.
    QPointer<ChangePasswordPage> self(this);
    m_busy = true;
    setSavingForm(true);
    m_submit->setBusy(true, QStringLiteral("Kaydediliyor..."));
    // The texts are copied before the await, so the request sends what was validated.
    const QString current = m_current->text();
    const QString password = m_new->text();
    const QString repeat = m_repeat->text();
    // The exception is held rather than handled inside catch, so the busy state is reset once,
    // after the liveness check, for both outcomes.
    std::exception_ptr failure;
    try {
        co_await authServiceProvider().changePassword(current, password, repeat);
    } catch (...) {
        failure = std::current_exception();
    }
    // If the page is gone, nothing of it is touched.
    if (!self)
        co_return;
    m_busy = false;
    setSavingForm(false);
    m_submit->setBusy(false);
    if (failure) {
        // The fields keep their text, so the user can correct it and send again.
        MessageBar::show(this, cleanedErrorText(failure), MessageBar::Kind::Error);
        co_return;
    }
    MessageBar::show(this, QStringLiteral("Şifreniz başarıyla değiştirildi."), MessageBar::Kind::Success, 4000);
    forgetForm(); // changed: nothing is lost by leaving
    returnToOpener();
}

void ChangePasswordPage::returnToOpener()
{
    // Back to the screen that opened this one; opened at the bottom of the stack, back to home.
    Navigator::popOr(home::routes::home());
}

} // namespace lidora

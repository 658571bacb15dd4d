/*
 * Shows the logged-in user's name, e-mail and id in a gradient header and an account card, with
 * menu entries for the password change and the settings, and a logout button. Everything shown
 * comes from currentUserProvider: showUser reads its record through valuesFor and runs once at
 * construction and again on each of its changed signals. A network reload (refreshProfile) starts
 * the first time the page is shown and whenever the top-bar button is pressed. Only one reload
 * runs at a time, and a failed reload leaves the last record on screen. Both coroutines hold a
 * QPointer to the page so that nothing touches it if it is destroyed while a request is awaited.
 */
#include "features/auth/presentation/pages/profile_page.h"

#include "core/router/navigator.h"
#include "features/auth/presentation/auth_routes.h"
#include "features/settings/presentation/settings_routes.h"
#include "core/widgets/section_card.h"
#include "core/network/errors.h"
#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"
#include "core/utils/json.h"
#include "core/utils/turkish_case.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/busy_tool_button.h"
#include "core/widgets/card.h"
#include "core/widgets/centered_column.h"
#include "core/widgets/clamped_label.h"
#include "core/widgets/entry_tile.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/top_bar.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/auth/presentation/widgets/secure_logout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lidora {

namespace {

// Upper bound for the width of the centred column; the page scrolls vertically inside it.
constexpr int kProfileWidth = 720;
const QColor kPageBackground(0xF4, 0xF7, 0xFB);
const QColor kGradientStart(0x1F, 0x3C, 0x88);
const QColor kGradientEnd(0x4A, 0x6C, 0xF7);

// The header card: a diagonal blue gradient with rounded corners behind the avatar and the names.
class GradientCard : public QFrame
{
public:
    explicit GradientCard(QWidget *parent)
        : QFrame(parent)
    {
    }

protected:
    // The gradient runs corner to corner, so it follows the card's aspect ratio. Only the rounded
    // path is filled, which leaves the four corners outside the 24-pixel radius unpainted.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, kGradientStart);
        gradient.setColorAt(1, kGradientEnd);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 24, 24);
        painter.fillPath(path, gradient);
    }
};

// One row of the account card: icon tile, small label, and a value the user can select and copy.
class ProfileInfoRow : public QWidget
{
public:
    // The value label starts empty and is filled from outside through value(). Plain-text format
    // shows a name containing markup characters literally. Selectable text with strong focus lets
    // a keyboard user reach the value and copy it. The caption also becomes the value's accessible
    // description, so a screen reader has the label as well as the value.
    ProfileInfoRow(const QString &iconName, const QString &label, QWidget *parent)
        : QWidget(parent)
        , m_value(new QLabel(this))
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 10, 0, 10);
        layout->setSpacing(14);
        layout->addWidget(makeIconTile(iconName, AppColors::navy, QColor(0xEE, 0xF2, 0xF7), this, 40, 20), 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *caption = new QLabel(label, this);
        setStyleRole(caption, QStringLiteral("caption"));
        m_value->setTextFormat(Qt::PlainText);
        m_value->setWordWrap(true);
        m_value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_value->setFocusPolicy(Qt::StrongFocus);
        m_value->setCursor(Qt::IBeamCursor);
        setStyleRole(m_value, QStringLiteral("profile-value"));
        m_value->setAccessibleDescription(label);
        texts->addWidget(caption);
        texts->addWidget(m_value);
        layout->addLayout(texts, 1);
    }

    QLabel *value() const { return m_value; }

private:
    QLabel *m_value;
};

} // namespace

// A blank name such as "   " trims to empty and falls back to "Kullanıcı", so the name is never
// empty and at(0) is always valid.
ProfilePage::Values ProfilePage::valuesFor(const std::optional<UserModel> &user)
{
    const UserModel record = user.value_or(UserModel());
    Values values;
    values.name = record.name.trimmed();
    if (values.name.isEmpty())
        values.name = QStringLiteral("Kullanıcı");
    values.email = record.email.trimmed();
    if (!record.id.isEmpty())
        values.id = record.id;
    // Turkish case rules: "i" becomes "İ".
    const qsizetype firstLength = values.name.at(0).isHighSurrogate() && values.name.size() > 1 ? 2 : 1;
    values.initial = turkishUpper(values.name.left(firstLength));
    // Kept as a guard in case upper-casing yields nothing, so the avatar never shows an empty
    // circle.
    if (values.initial.isEmpty())
        values.initial = QStringLiteral("K");
    return values;
}

ProfilePage::ProfilePage(QWidget *parent)
    : Page(parent)
{
    setPageBackground(kPageBackground);
    TopBar *bar = setupTopBar(QStringLiteral("Profilim"));
    m_refreshButton = new BusyToolButton(QStringLiteral("refresh"), QStringLiteral("Yenile"), this);
    m_refreshButton->setObjectName(QStringLiteral("refreshButton"));
    bar->addWidget(m_refreshButton);
    // The button's clicked signal drops the Task returned by refreshProfile, and the coroutine
    // runs on by itself.
    connect(m_refreshButton, &QToolButton::clicked, this, [this] { refreshProfile(); });

    const CenteredColumn frame = makeCenteredColumn(this, kProfileWidth, QMargins(16, 12, 16, 28), 16);
    frame.scroll->setObjectName(QStringLiteral("profileScroll"));
    frame.scroll->setAccessibleName(QStringLiteral("Profilim"));
    frame.layout->addWidget(buildHeader(frame.box));
    frame.layout->addWidget(buildAccountCard(frame.box));
    frame.layout->addWidget(buildMenuCard(frame.box));

    m_logoutButton = makeSecureLogoutButton(frame.box);
    frame.layout->addSpacing(4);
    frame.layout->addWidget(m_logoutButton);
    // The first text asks for confirmation before logging out. The second says the device session
    // was closed but the token revocation could not be confirmed because the server was
    // unreachable.
    m_logout = new SecureLogout(this, m_logoutButton,
                                {QStringLiteral("Oturumunuz kapatılacak ve bu cihazdaki giriş bilgileri temizlenecek. Çıkış yapmak istiyor musunuz?"),
                                 QStringLiteral("Cihaz oturumu kapatıldı. Sunucuya ulaşılamadığı için token iptali doğrulanamadı.")});
    connect(m_logoutButton, &QPushButton::clicked, this, [this] { logout(); });

    auto *note = new QLabel(QStringLiteral("Çıkış yaptığınızda mevcut API oturumu sunucuda iptal edilir ve cihazdaki oturum bilgileri temizlenir."), frame.box);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    setStyleRole(note, QStringLiteral("note"));
    frame.layout->addWidget(note);
    frame.layout->addStretch();
    contentLayout()->addWidget(frame.scroll, 1);

    // Connecting first and then calling showUser directly fills the labels from the record already
    // held, before any reload has answered.
    connect(&currentUserProvider(), &StateNode::changed, this, &ProfilePage::showUser);
    showUser();
}

QWidget *ProfilePage::buildHeader(QWidget *parent)
{
    auto *card = new GradientCard(parent);
    card->setObjectName(QStringLiteral("profileHeader"));
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(18);
    m_avatar = new QLabel(card);
    m_avatar->setObjectName(QStringLiteral("profileAvatar"));
    m_avatar->setFixedSize(64, 64);
    m_avatar->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_avatar, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    // Both header labels are capped at two lines. setFullText keeps the whole text, so a long name
    // or e-mail does not stretch the header.
    m_name = new ClampedLabel(2, card);
    m_name->setObjectName(QStringLiteral("profileName"));
    m_email = new ClampedLabel(2, card);
    m_email->setObjectName(QStringLiteral("profileEmail"));
    texts->addStretch();
    texts->addWidget(m_name);
    texts->addWidget(m_email);
    texts->addStretch();
    layout->addLayout(texts, 1);
    return card;
}

QWidget *ProfilePage::buildAccountCard(QWidget *parent)
{
    auto *card = new Card(parent, 22, 18);
    card->body()->setSpacing(0);
    auto *title = new QLabel(QStringLiteral("Hesap Bilgileri"), card);
    setStyleRole(title, QStringLiteral("card-title"));
    card->body()->addWidget(title);
    card->body()->addSpacing(6);

    auto *idRow = new ProfileInfoRow(QStringLiteral("badge"), QStringLiteral("Kullanıcı ID"), card);
    auto *nameRow = new ProfileInfoRow(QStringLiteral("person"), QStringLiteral("Ad Soyad"), card);
    auto *emailRow = new ProfileInfoRow(QStringLiteral("mail"), QStringLiteral("E-posta"), card);
    m_idValue = idRow->value();
    m_idValue->setObjectName(QStringLiteral("idValue"));
    m_nameValue = nameRow->value();
    m_nameValue->setObjectName(QStringLiteral("nameValue"));
    m_emailValue = emailRow->value();
    m_emailValue->setObjectName(QStringLiteral("emailValue"));
    card->body()->addWidget(idRow);
    card->body()->addWidget(makeDivider(card));
    card->body()->addWidget(nameRow);
    card->body()->addWidget(makeDivider(card));
    card->body()->addWidget(emailRow);
    return card;
}

QWidget *ProfilePage::buildMenuCard(QWidget *parent)
{
    auto *card = new Card(parent, 22, 8);
    card->body()->setSpacing(2);
    auto *password = new EntryTile(QStringLiteral("lock_reset"), AppColors::navy, QColor(0xEE, 0xF2, 0xF7),
                                   QStringLiteral("Şifre Değiştir"), QStringLiteral("Hesap şifrenizi güvenli şekilde güncelleyin."), card);
    password->setObjectName(QStringLiteral("passwordEntry"));
    auto *settings = new EntryTile(QStringLiteral("settings"), AppColors::darkOrange, AppColors::paleOrange,
                                   QStringLiteral("Ayarlar"), QStringLiteral("Uygulama ve sistem seçeneklerini açın."), card);
    settings->setObjectName(QStringLiteral("settingsEntry"));
    // The routes are pushed onto the navigator, so the user can return to the profile from them.
    connect(password, &QAbstractButton::clicked, this, [] { Navigator::push(auth::routes::passwordChange()); });
    connect(settings, &QAbstractButton::clicked, this, [] { Navigator::push(settings::routes::settings()); });
    card->body()->addWidget(password);
    card->body()->addWidget(makeDivider(card));
    card->body()->addWidget(settings);
    return card;
}

void ProfilePage::showUser()
{
    // Runs on every change of the current user, including a logout that leaves no record. In that
    // case the screen shows "Kullanıcı", the id "-" and the missing-e-mail text.
    const Values values = valuesFor(currentUserProvider().value());
    m_avatar->setText(values.initial);
    m_avatar->setAccessibleName(values.initial);
    m_name->setFullText(values.name);
    // The header shows a readable sentence for a missing e-mail, while the account row uses
    // orDash, keeping the row short.
    m_email->setFullText(values.email.isEmpty() ? QStringLiteral("E-posta bilgisi yok") : values.email);
    m_idValue->setText(values.id.value_or(QStringLiteral("-")));
    m_nameValue->setText(values.name);
    m_emailValue->setText(orDash(values.email));
    // The accessible names are built from the labels' final text, so they include the "-"
    // placeholders and not the raw record.
    m_idValue->setAccessibleName(QStringLiteral("Kullanıcı ID: ") + m_idValue->text());
    m_nameValue->setAccessibleName(QStringLiteral("Ad Soyad: ") + m_nameValue->text());
    m_emailValue->setAccessibleName(QStringLiteral("E-posta: ") + m_emailValue->text());
}

void ProfilePage::showEvent(QShowEvent *event)
{
    Page::showEvent(event);
    // Only the first show starts a reload. Switching back to the page later keeps what is on
    // screen until the user presses refresh.
    if (!m_shownOnce) {
        m_shownOnce = true;
        refreshProfile();
    }
}

QCoro::Task<> ProfilePage::refreshProfile()
{
    // A second press while a request is in flight returns at once instead of sending an
    // overlapping request.
    if (m_refreshing)
        co_return;
    QPointer<ProfilePage> self(this);
    m_refreshing = true;
    m_refreshButton->setBusy(true);
    // The exception is captured rather than handled inside the catch block, so the busy state can
    // be reset first. An error is reported only after the button is usable again.
    std::exception_ptr failure;
    try {
        co_await authStateProvider().refreshProfile();
    } catch (...) {
        failure = std::current_exception();
    }
    // The page may have been destroyed while the request was awaited. In that case no member is
    // touched.
    if (!self)
        co_return;
    m_refreshing = false;
    m_refreshButton->setBusy(false);
    if (failure) {
        // The record held so far stays on screen; the bar offers the same request again.
        MessageBar *bar = MessageBar::show(this, cleanedErrorText(failure), MessageBar::Kind::Error);
        // The retry lambda holds the QPointer, not this, so pressing "Tekrar Dene" after the page
        // is gone does nothing.
        bar->addAction(QStringLiteral("Tekrar Dene"), [self] {
            if (self)
                self->refreshProfile();
        });
    }
}

// Confirmation, the busy state and the request are left to SecureLogout::run. The page only
// reports an exception that escapes it, and only if the page still exists.
QCoro::Task<> ProfilePage::logout()
{
    QPointer<ProfilePage> self(this);
    try {
        co_await m_logout->run();
    } catch (...) {
        if (self)
            MessageBar::show(this, cleanedErrorText(std::current_exception()), MessageBar::Kind::Error);
    }
}

} // namespace lidora

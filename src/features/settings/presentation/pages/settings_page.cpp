/*
 * Builds the settings screen: a centred scrolling column of captioned cards for the account,
 * session-protection notes, firm values from the configuration and the software section, then a
 * logout button and a footer. The constructor builds everything once. Only the profile tile's
 * subtitle changes later, through showUser, which runs at start and on every change of the
 * current-user provider. Logout clicks go to a SecureLogout helper that is bound to the button
 * with a confirmation text and a text for an unverified server-side revocation. The account tiles
 * push other routes, and the firm card only shows configuration values read when the page is
 * built.
 */
#include "features/settings/presentation/pages/settings_page.h"

#include "core/router/navigator.h"
#include "features/auth/presentation/auth_routes.h"
#include "core/config/app_config.h"
#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"
#include "core/utils/json.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/card.h"
#include "core/widgets/centered_column.h"
#include "core/widgets/entry_tile.h"
#include "core/widgets/icons.h"
#include "core/widgets/info_note.h"
#include "core/widgets/quenzil_branding.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/auth/presentation/widgets/secure_logout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lidora {

namespace {

// Maximum width of the settings column in pixels.
constexpr int kSettingsWidth = 720;
// The green used for every icon tile and check mark in the security card, with its pale fill
// below.
const QColor kGreen(0x16, 0xA3, 0x4A);
const QColor kIconTileFill(0xEA, 0xF7, 0xEE);

// The caption above a group of cards.
QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    // The object name gives every caption the same handle, and the role sets its look.
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("sectionTitle"));
    setStyleRole(label, QStringLiteral("group-caption"));
    return label;
}

// One fixed statement about how the session is protected: green tile, bold title with a green check
// mark at its end, and the explanation below.
class SecurityInfoRow : public QWidget
{
public:
    // Title and explanation double as accessible name and description, so a screen reader gets
    // both without reading the child labels.
    SecurityInfoRow(const QString &iconName, const QString &title, const QString &explanation, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("securityInfoRow"));
        setAccessibleName(title);
        setAccessibleDescription(explanation);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(14);
        layout->addWidget(makeIconTile(iconName, kGreen, kIconTileFill, this), 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto *titleRow = new QHBoxLayout;
        titleRow->setSpacing(6);
        auto *titleLabel = new QLabel(title, this);
        setStyleRole(titleLabel, QStringLiteral("tile-title"));
        auto *check = new QLabel(this);
        check->setPixmap(Icons::pixmap(QStringLiteral("check_circle"), kGreen, 17, 2.0));
        titleRow->addWidget(titleLabel);
        titleRow->addWidget(check, 0, Qt::AlignVCenter);
        titleRow->addStretch();
        auto *text = new QLabel(explanation, this);
        text->setWordWrap(true);
        setStyleRole(text, QStringLiteral("muted"));
        texts->addLayout(titleRow);
        texts->addWidget(text);
        layout->addLayout(texts, 1);
    }
};

// One read-only value of the configuration file: a label above the value (plain text, selectable).
// A missing value is shown greyed as "Tanımlanmamış".
class ConfigValueRow : public QWidget
{
public:
    // name becomes the object name, e.g. firmName, so each row can be found on its own. Both
    // labels are plain text, so configuration values containing markup are shown as written.
    ConfigValueRow(const QString &name, const QString &label, const QString &value, bool missing, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(name);
        setAccessibleName(label + QStringLiteral(": ") + value);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(4, 0, 4, 0);
        layout->setSpacing(2);
        auto *caption = new QLabel(label, this);
        caption->setTextFormat(Qt::PlainText);
        setStyleRole(caption, QStringLiteral("caption-strong"));
        auto *text = new QLabel(value, this);
        text->setObjectName(QStringLiteral("configValue"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The missing property lets the style sheet grey out the placeholder value.
        setStyleProperty(text, "missing", missing);
        layout->addWidget(caption);
        layout->addWidget(text);
    }
};

} // namespace

// Trims name and email, drops the empty ones and joins the rest with a bullet: both present gives
// "name • email", only an email gives the email, and no user gives an empty string.
QString SettingsPage::profileSubtitleFor(const std::optional<UserModel> &user)
{
    // With no user, a default UserModel is used, and its empty fields fall through the emptiness
    // check.
    const UserModel record = user.value_or(UserModel());
    QStringList parts;
    for (const QString &text : {record.name, record.email}) {
        const QString value = text.trimmed();
        if (!value.isEmpty())
            parts.append(value);
    }
    return parts.join(QStringLiteral(" • "));
}

SettingsPage::SettingsPage(QWidget *parent)
    : Page(parent)
{
    setPageBackground(QColor(0xF4, 0xF7, 0xFB));
    setupTopBar(QStringLiteral("Ayarlar"));

    const CenteredColumn frame = makeCenteredColumn(this, kSettingsWidth, QMargins(16, 8, 16, 28), 10);
    frame.scroll->setObjectName(QStringLiteral("settingsScroll"));
    frame.scroll->setAccessibleName(QStringLiteral("Ayarlar"));
    QVBoxLayout *column = frame.layout;

    column->addWidget(sectionTitle(QStringLiteral("Hesap"), frame.box));
    column->addWidget(buildAccountCard(frame.box));
    column->addSpacing(6);
    column->addWidget(sectionTitle(QStringLiteral("Güvenlik"), frame.box));
    column->addWidget(buildSecurityCard(frame.box));
    column->addSpacing(6);

    column->addWidget(sectionTitle(QStringLiteral("Firma ve Fason Takibi"), frame.box));
    column->addWidget(buildFirmCard(frame.box));
    column->addSpacing(6);

    column->addWidget(sectionTitle(QStringLiteral("Yazılım & Destek"), frame.box));
    column->addWidget(new QuenzilBranding(false, true, true, frame.box));
    auto *madeFor = new QLabel(QStringLiteral("Lidora, Orvessa süreçlerine özel olarak yapılandırılmıştır."), frame.box);
    madeFor->setAlignment(Qt::AlignCenter);
    madeFor->setWordWrap(true);
    setStyleRole(madeFor, QStringLiteral("note"));
    column->addWidget(madeFor);
    column->addSpacing(6);

    column->addWidget(sectionTitle(QStringLiteral("Oturum"), frame.box));
    // The button is created here, but the logout behaviour comes from the SecureLogout built just
    // below.
    m_logoutButton = makeSecureLogoutButton(frame.box);
    column->addWidget(m_logoutButton);
    // The first text asks for confirmation; the second is shown when the device session was closed
    // but the server's token revocation could not be confirmed.
    m_logout = new SecureLogout(this, m_logoutButton,
                                {QStringLiteral("Sunucudaki mevcut oturum tokenı iptal edilecek ve cihazdaki oturum temizlenecek. Çıkış yapmak istiyor musunuz?"),
                                 QStringLiteral("Cihaz oturumu kapatıldı. Sunucudaki token iptali bağlantı nedeniyle doğrulanamadı.")});
    // The returned task is not awaited; the click only starts the logout.
    connect(m_logoutButton, &QPushButton::clicked, this, [this] { logout(); });

    auto *footer = new QWidget(frame.box);
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 12, 0, 0);
    footerLayout->setSpacing(6);
    auto *shield = new QLabel(footer);
    shield->setPixmap(Icons::pixmap(QStringLiteral("shield"), AppColors::hint, 15, 2.0));
    auto *footerText = new QLabel(QStringLiteral("Lidora hesap ve oturum güvenliği"), footer);
    setStyleRole(footerText, QStringLiteral("footnote"));
    footerLayout->addStretch();
    footerLayout->addWidget(shield);
    footerLayout->addWidget(footerText);
    footerLayout->addStretch();
    column->addWidget(footer);
    column->addStretch();
    contentLayout()->addWidget(frame.scroll, 1);

    // Connecting before the first showUser call keeps the subtitle current from construction
    // onwards.
    connect(&currentUserProvider(), &StateNode::changed, this, &SettingsPage::showUser);
    showUser();
}

QWidget *SettingsPage::buildAccountCard(QWidget *parent)
{
    auto *card = new Card(parent, 22, 8);
    card->body()->setSpacing(2);
    m_profileEntry = new EntryTile(QStringLiteral("person"), AppColors::navy, QColor(0xEE, 0xF2, 0xF7),
                                   QStringLiteral("Profilim"), QString(), card);
    m_profileEntry->setObjectName(QStringLiteral("profileEntry"));
    auto *password = new EntryTile(QStringLiteral("lock_reset"), AppColors::darkOrange, AppColors::paleOrange,
                                   QStringLiteral("Şifre Değiştir"), QStringLiteral("Hesap şifrenizi güncelleyin."), card);
    password->setObjectName(QStringLiteral("passwordEntry"));
    // The tiles only push routes; the profile and password screens do the rest.
    connect(m_profileEntry, &QAbstractButton::clicked, this, [] { Navigator::push(auth::routes::profile()); });
    connect(password, &QAbstractButton::clicked, this, [] { Navigator::push(auth::routes::passwordChange()); });
    card->body()->addWidget(m_profileEntry);
    card->body()->addWidget(makeDivider(card));
    card->body()->addWidget(password);
    return card;
}

QWidget *SettingsPage::buildSecurityCard(QWidget *parent)
{
    auto *card = new Card(parent, 22, 8);
    card->body()->setSpacing(2);
    // The three fixed statements come from this table; icon names are stored as Latin-1 and
    // converted when each row is built.
    const struct
    {
        const char *icon;
        QString title;
        QString explanation;
    } rows[] = {
        {"login", QStringLiteral("Her açılışta giriş zorunlu"),
         QStringLiteral("Uygulama tamamen kapatılıp yeniden açıldığında e-posta ve şifre yeniden istenir.")},
        {"memory", QStringLiteral("Kalıcı token saklama kapalı"),
         QStringLiteral("Oturum tokenı cihaz depolamasına yazılmaz; yalnız uygulama çalışırken bellekte tutulur.")},
        {"verified_user", QStringLiteral("Sunucu taraflı güvenli çıkış"),
         QStringLiteral("Çıkış işleminde Laravel Sanctum mevcut erişim tokenını sunucudan iptal eder.")},
    };
    // Dividers go only between rows, so three rows get two dividers.
    bool first = true;
    for (const auto &row : rows) {
        if (!first)
            card->body()->addWidget(makeDivider(card));
        first = false;
        card->body()->addWidget(new SecurityInfoRow(QString::fromLatin1(row.icon), row.title, row.explanation, card));
    }
    return card;
}

QWidget *SettingsPage::buildFirmCard(QWidget *parent)
{
    // The configuration is read once when the page is built; later changes show only if the page
    // is built again.
    const AppConfig &config = AppConfig::current();
    auto *card = new Card(parent, 22, 16);
    card->setAccessibleName(QStringLiteral("Firma ve Fason Takibi"));
    card->body()->setSpacing(10);
    const struct
    {
        const char *name;
        QString label;
        QString value;
    } rows[] = {
        {"firmName", QStringLiteral("Firma Adı"), config.firmName()},
        {"firmAddress", QStringLiteral("Adres"), config.firmAddress()},
        {"overdueDays", QStringLiteral("Geciken gün"), QString::number(config.overdueDays())},
    };
    for (const auto &row : rows) {
        // An empty value is shown as the placeholder and marked missing. The overdue-days row
        // never is, because QString::number always yields at least one digit.
        const QString shown = row.value.isEmpty() ? QStringLiteral("Tanımlanmamış") : row.value;
        card->body()->addWidget(new ConfigValueRow(QString::fromLatin1(row.name), row.label, shown, row.value.isEmpty(), card));
    }
    auto *note = new InfoNote(QStringLiteral("info"),
                              QStringLiteral("Bu bilgiler yapılandırma dosyasından okunur ([firm] name, address ve "
                                             "[subcontractors] overdue_days); burada değiştirilemez. Firma adı ve "
                                             "adresi sevk irsaliyelerinde gönderen olarak basılır."),
                              AppColors::navy, QColor(0xEE, 0xF2, 0xF7), card);
    note->setObjectName(QStringLiteral("firmConfigNote"));
    card->body()->addWidget(note);
    return card;
}

void SettingsPage::showUser()
{
    // value() may hold no user, which profileSubtitleFor turns into an empty subtitle.
    m_profileEntry->setSubtitle(profileSubtitleFor(currentUserProvider().value()));
}

QCoro::Task<> SettingsPage::logout()
{
    // An unexpected failure of the logout is not shown here; it passes on to the caller.
    co_await m_logout->run();
}

} // namespace lidora

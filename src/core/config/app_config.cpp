#include "core/config/app_config.h"

#include "core/network/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSettings>
#include <QStandardPaths>
#include <QStringView>
#include <QUrl>

#include <memory>
#include <mutex>
#include <vector>

namespace lidora {

namespace {

// The configuration of this run. Readers on the thread pool (photo addresses resolved while records
// are read) ask for it while the window's thread may be the first to: the first use loads it under
// the lock. A configuration that setCurrent replaces stays alive, so a reference handed out earlier
// never dangles; only tests replace it, a handful of times.
struct CurrentConfig
{
    std::mutex lock;
    std::shared_ptr<const AppConfig> current;
    std::vector<std::shared_ptr<const AppConfig>> replaced;
};

CurrentConfig &currentConfig()
{
    static CurrentConfig config;
    return config;
}

QString shortWebAddress(QString address)
{
    address = address.trimmed();
    for (const QString &scheme : {QStringLiteral("https://"), QStringLiteral("http://")}) {
        if (address.startsWith(scheme, Qt::CaseInsensitive))
            address = address.mid(scheme.size());
    }
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QStringList configCandidates()
{
    QStringList candidates;
    if (const QString user = AppConfig::userConfigFile(); !user.isEmpty())
        candidates << user;
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/lidora.conf"));
    return candidates;
}

// The value of `key` in `section` as the file's own text has it, unless it is quoted (then
// nothing: QSettings reads quoted values right). QSettings takes a backslash in an unquoted value
// for the start of an escape, so "ca_file=C:\certs\firm.pem", a path as Windows writes it, would
// lose its separators.
std::optional<QString> unquotedIniText(const QString &filePath, QStringView section, QStringView key)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.readAll());
    QStringView current;
    std::optional<QString> found;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed(); // also drops the \r of CRLF line endings
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.sliced(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || current != section || line.first(equals).trimmed() != key)
            continue;
        const QStringView value = line.sliced(equals + 1).trimmed();
        found = value.startsWith(QLatin1Char('"')) ? std::nullopt : std::optional<QString>(value.toString());
    }
    return found; // the last one, as QSettings takes it
}

} // namespace

AppConfig::AppConfig(QString apiBaseUrl, QString makerWebAddress)
    : m_apiBaseUrl(apiBaseUrl.trimmed())
    , m_makerWebAddress(shortWebAddress(makerWebAddress))
{
}

const AppConfig &AppConfig::current()
{
    CurrentConfig &config = currentConfig();
    const std::lock_guard<std::mutex> guard(config.lock);
    if (!config.current)
        config.current = std::make_shared<const AppConfig>(load());
    return *config.current;
}

void AppConfig::setCurrent(const AppConfig &replacement)
{
    CurrentConfig &config = currentConfig();
    const std::lock_guard<std::mutex> guard(config.lock);
    if (config.current)
        config.replaced.push_back(std::move(config.current));
    config.current = std::make_shared<const AppConfig>(replacement);
}

QString AppConfig::userConfigFile()
{
#ifdef Q_OS_WIN
    // %APPDATA%\lidora\lidora.conf: the user's roaming application data, where Windows programs keep
    // settings that follow the user from machine to machine.
    if (const QString appData = qEnvironmentVariable("APPDATA"); !appData.isEmpty())
        return QDir(QDir::fromNativeSeparators(appData)).filePath(QStringLiteral("lidora/lidora.conf"));
#endif
    // $XDG_CONFIG_HOME/lidora/lidora.conf (~/.config/lidora/lidora.conf) elsewhere.
    const QString userDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (userDir.isEmpty())
        return {};
    return QDir(userDir).filePath(QStringLiteral("lidora/lidora.conf"));
}

AppConfig AppConfig::load()
{
    for (const QString &candidate : configCandidates()) {
        if (QFileInfo::exists(candidate))
            return loadFrom(candidate);
    }
    return AppConfig(QStringLiteral(LIDORA_DEFAULT_API_BASE_URL), QStringLiteral(LIDORA_DEFAULT_MAKER_WEB_ADDRESS));
}

AppConfig AppConfig::loadFrom(const QString &filePath)
{
    QSettings settings(filePath, QSettings::IniFormat);
    const QString base = settings.value(QStringLiteral("api/base_url"), QStringLiteral(LIDORA_DEFAULT_API_BASE_URL)).toString();
    const QString web = settings.value(QStringLiteral("branding/web_address"), QStringLiteral(LIDORA_DEFAULT_MAKER_WEB_ADDRESS)).toString();
    AppConfig config(base, web);
    const QString ca = unquotedIniText(filePath, u"api", u"ca_file")
                           .value_or(settings.value(QStringLiteral("api/ca_file")).toString())
                           .trimmed();
    if (!ca.isEmpty())
        config.setCaFile(QFileInfo(ca).isAbsolute() ? ca : QFileInfo(filePath).absoluteDir().filePath(ca));
    // QSettings splits an unquoted value at commas into a list; an address is one text.
    const auto oneText = [&settings](const QString &key) {
        const QVariant value = settings.value(key);
        if (value.userType() == QMetaType::QStringList)
            return value.toStringList().join(QStringLiteral(", "));
        return value.toString();
    };
    config.setFirm(oneText(QStringLiteral("firm/name")), oneText(QStringLiteral("firm/address")));
    bool ok = false;
    const int overdue = settings.value(QStringLiteral("subcontractors/overdue_days")).toString().trimmed().toInt(&ok);
    if (ok)
        config.setOverdueDays(overdue);
    return config;
}

void AppConfig::setFirm(const QString &name, const QString &address)
{
    m_firmName = name.trimmed();
    QString text = address;
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    m_firmAddress = text.trimmed();
}

void AppConfig::setOverdueDays(int days)
{
    m_overdueDays = (days >= 1 && days <= 3650) ? days : defaultOverdueDays;
}

QString AppConfig::makerWebAddressUrl() const
{
    return QStringLiteral("https://") + m_makerWebAddress;
}

namespace {

// An IPv4 address in dotted decimal (as QUrl writes hosts) in 127.0.0.0/8.
bool isLoopbackV4(QStringView host)
{
    const QList<QStringView> parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QStringView part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || part.isEmpty() || part.size() > 3 || value < 0 || value > 255)
            return false;
    }
    return parts.first().toInt() == 127;
}

} // namespace

bool isLoopbackHost(const QString &host)
{
    QString h = host.trimmed().toLower();
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']')))
        h = h.mid(1, h.size() - 2);
    if (h == QLatin1String("localhost"))
        return true;
    if (isLoopbackV4(h))
        return true;
    // IPv6: QUrl writes an address in its shortest form, so the loopback address is "::1", and an
    // IPv4 loopback address carried in IPv6 is "::ffff:127.x.y.z".
    const QUrl url(QStringLiteral("http://[%1]/").arg(h), QUrl::StrictMode);
    if (!h.contains(QLatin1Char(':')) || !url.isValid())
        return false;
    const QString canonical = url.host();
    if (canonical == QLatin1String("::1"))
        return true;
    const QLatin1String mapped("::ffff:");
    return canonical.startsWith(mapped) && isLoopbackV4(QStringView(canonical).mid(mapped.size()));
}

std::optional<QString> AppConfig::baseUrlProblem() const
{
    const QUrl url(m_apiBaseUrl, QUrl::StrictMode);
    if (m_apiBaseUrl.isEmpty() || !url.isValid() || url.host().isEmpty())
        return QStringLiteral("Sunucu adresi geçersiz: \"%1\". Ayar dosyasındaki [api] base_url değerini düzeltin.")
            .arg(m_apiBaseUrl);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return std::nullopt;
    if (scheme == QLatin1String("http") && isLoopbackHost(url.host()))
        return std::nullopt;
    return QStringLiteral("Sunucu adresi güvenli değil: \"%1\". Yalnızca https:// ile başlayan adresler kullanılabilir "
                          "(http:// yalnızca bu bilgisayardaki sunucular için).")
        .arg(m_apiBaseUrl);
}

QUrl AppConfig::endpoint(const QString &path) const
{
    if (const auto problem = baseUrlProblem())
        throw ApiError(*problem);
    return QUrl(m_apiBaseUrl + path);
}

QUrl AppConfig::origin() const
{
    const QUrl base(m_apiBaseUrl);
    QUrl origin;
    origin.setScheme(base.scheme());
    origin.setHost(base.host());
    origin.setPort(base.port());
    return origin;
}

} // namespace lidora

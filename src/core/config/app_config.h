#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace lidora {

// The program's settings: the back-end base address, the maker's web address, the firm's own name and
// address (printed on dispatch notes) and after how many days a step still out at a subcontractor is late.
// Build defaults are overridden by an INI file read once at start, first found wins: the user's file
// (userConfigFile()), then data/lidora.conf beside the program.
//
//   [api]
//   base_url=https://erp.example.com/api
//   ca_file=/etc/lidora/firm-ca.pem     (optional: an extra certificate authority to trust)
//   [branding]
//   web_address=quenzil.example
//   [firm]
//   name=Örnek Tekstil A.Ş.
//   address=Organize Sanayi Bölgesi 3. Cadde No: 12, Bursa   (a "\n" starts a new line)
//   [subcontractors]
//   overdue_days=14                     (1 to 3650; anything else keeps 14)
class AppConfig
{
public:
    AppConfig(QString apiBaseUrl, QString makerWebAddress);

    // The configuration of this run (loaded on first use). Safe from any thread: the record readers
    // resolve photo addresses against it on the thread pool.
    static const AppConfig &current();
    // Replaces the configuration of this run; tests point the services at their own servers with it.
    // A reference handed out before stays valid (it keeps the configuration it was taken from).
    static void setCurrent(const AppConfig &config);
    // The user's own configuration file: %APPDATA%\lidora\lidora.conf on Windows,
    // $XDG_CONFIG_HOME/lidora/lidora.conf (~/.config/lidora/lidora.conf) elsewhere.
    static QString userConfigFile();
    // Reads the build defaults and the first configuration file found.
    static AppConfig load();
    static AppConfig loadFrom(const QString &filePath);

    const QString &apiBaseUrl() const { return m_apiBaseUrl; }

    // The short form of the maker's address (host name only) and the full one with "https://".
    const QString &makerWebAddress() const { return m_makerWebAddress; }
    QString makerWebAddressUrl() const;

    // Why the base address may not be used, in Turkish; nothing when it is acceptable. Only https://
    // addresses are accepted, plain http:// only for this computer (127.0.0.0/8, localhost, ::1).
    std::optional<QString> baseUrlProblem() const;

    // The absolute address of an endpoint path such as "/login". Raises ApiError with the reason
    // when the base address is refused, so that no request is sent.
    QUrl endpoint(const QString &path) const;

    // Scheme, host and port of the base address (photo addresses are resolved against it).
    QUrl origin() const;

    // A PEM file of certificate authorities trusted besides the system's (a firm's own authority);
    // empty when none is set. A relative path in the file is taken from the file's folder.
    const QString &caFile() const { return m_caFile; }
    void setCaFile(const QString &path) { m_caFile = path; }

    // The firm's own name and address as the configuration file gives them (trimmed; may be empty).
    const QString &firmName() const { return m_firmName; }
    const QString &firmAddress() const { return m_firmAddress; }
    void setFirm(const QString &name, const QString &address);

    // A step out at a subcontractor for more than this many days is shown as late ("Geciken gün").
    static constexpr int defaultOverdueDays = 14;
    int overdueDays() const { return m_overdueDays; }
    void setOverdueDays(int days);

private:
    QString m_apiBaseUrl;
    QString m_makerWebAddress;
    QString m_caFile;
    QString m_firmName;
    QString m_firmAddress;
    int m_overdueDays = defaultOverdueDays;
};

// True for 127.0.0.0/8, "localhost" and ::1.
bool isLoopbackHost(const QString &host);

} // namespace lidora

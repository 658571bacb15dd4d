#pragma once

// Reads a PDF the way a person would: its text (pdftotext, page by page) and its information (pdfinfo).

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace lidora::test {

class PdfProbe
{
public:
    explicit PdfProbe(const QByteArray &bytes)
    {
        m_path = m_dir.filePath(QStringLiteral("report.pdf"));
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        file.close();
        // LIDORA_KEEP_PDF=<folder> keeps a copy of every report for looking at it by hand.
        const QString keep = qEnvironmentVariable("LIDORA_KEEP_PDF");
        if (!keep.isEmpty()) {
            static int counter = 0;
            QFile::copy(m_path, QStringLiteral("%1/report_%2.pdf").arg(keep).arg(++counter, 2, 10, QLatin1Char('0')));
        }
    }

    QString path() const { return m_path; }

    // "Pages", "Title", "Author", "Creator", "Page size", ... as pdfinfo prints them.
    QMap<QString, QString> info() const
    {
        QMap<QString, QString> fields;
        const QString out = run(QStringLiteral("pdfinfo"), {m_path});
        for (const QString &line : out.split(QLatin1Char('\n'))) {
            const int colon = line.indexOf(QLatin1Char(':'));
            if (colon > 0)
                fields.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
        }
        return fields;
    }

    int pageCount() const { return info().value(QStringLiteral("Pages")).toInt(); }

    // The text of one page (from 1), or of all pages when `page` is 0.
    QString text(int page = 0, bool layout = false) const
    {
        QStringList args;
        if (layout)
            args << QStringLiteral("-layout");
        if (page > 0)
            args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
        args << m_path << QStringLiteral("-");
        return run(QStringLiteral("pdftotext"), args);
    }

    static bool toolsAvailable()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
               && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
    }

private:
    static QString run(const QString &program, const QStringList &args)
    {
        QProcess process;
        process.start(program, args);
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace lidora::test

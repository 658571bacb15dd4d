/*
 * Asks the user where to save a block of bytes and writes them there. saveFile first normalises
 * the extension and builds a proposed name and filters. It then opens a window-modal save dialog
 * over the DialogParent widget and suspends until the dialog finishes. If the dialog is accepted,
 * writeFile saves the bytes to the first chosen path. Cancelling, choosing nothing or losing the
 * dialog yields std::nullopt.
 */
#include "qt_file_save_plugin.h"

#include <QCoro/QCoroSignal>

#include <QDir>
#include <QFileDialog>
#include <QMimeDatabase>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

namespace lidora::host {

QtFileSavePlugin::QtFileSavePlugin(DialogParent dialogParent)
    : m_dialogParent(std::move(dialogParent))
{
}

QCoro::Task<std::optional<QString>> QtFileSavePlugin::saveFile(const QString &suggestedName,
                                                               const QByteArray &bytes,
                                                               const QString &extension,
                                                               const QString &mimeType)
{
    // The coroutine owns copies: the caller's arguments may be gone when the user answers.
    const QByteArray content = bytes;
    // Leading dots are stripped, so ".pdf", "..pdf" and "pdf" all become "pdf". An extension that
    // is blank or only dots leaves the suffix empty, so nothing is appended or defaulted.
    QString suffix = extension.trimmed();
    while (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);

    QString proposedName = suggestedName.trimmed();
    // The case is ignored, so "Rapor.PDF" with "pdf" stays as it is, while "Rapor" becomes
    // "Rapor.pdf".
    if (!suffix.isEmpty() && !proposedName.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
        proposedName += QLatin1Char('.') + suffix;

    QStringList filters;
    // An unknown MIME name gives an invalid type, so the filter is built from the suffix instead.
    // The catch-all filter always comes last.
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    if (type.isValid() && !type.filterString().isEmpty())
        filters << type.filterString();
    else if (!suffix.isEmpty())
        filters << QStringLiteral("*.%1").arg(suffix);
    filters << QString::fromUtf8("Tüm dosyalar (*)");

    QWidget *parent = m_dialogParent ? m_dialogParent() : nullptr;
    // The QPointer becomes null if the parent deletes the dialog while the coroutine waits; the
    // check after the await relies on this.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, QString::fromUtf8("Dosyayı Kaydet"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(filters);
    dialog->setDefaultSuffix(suffix);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog->setDirectory(documents.isEmpty() ? QDir::homePath() : documents);
    dialog->selectFile(proposedName);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();

    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    // The selection is read before deleteLater(). Deletion is deferred because the dialog is still
    // emitting its signal.
    dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty() || chosen.constFirst().isEmpty())
        co_return std::nullopt;

    const QString path = chosen.constFirst();
    // A write failure leaves the coroutine as std::runtime_error, not as std::nullopt.
    writeFile(path, content);
    co_return path;
}

void QtFileSavePlugin::writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        // The reason is taken before cancelWriting(), so the message keeps the error that stopped
        // the write.
        file.cancelWriting();
        throw std::runtime_error(QString::fromUtf8("Dosya kaydedilemedi: %1 (%2)")
                                     .arg(QDir::toNativeSeparators(path), reason)
                                     .toStdString());
    }
}

} // namespace lidora::host

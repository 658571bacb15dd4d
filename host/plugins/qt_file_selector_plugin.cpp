/*
 * Lets the user pick one existing picture file. pickImage opens a window-modal open dialog over
 * the DialogParent widget, filtered by imageNameFilter, and suspends until the dialog finishes. It
 * returns the absolute path of an accepted regular file, else std::nullopt.
 */
#include "qt_file_selector_plugin.h"

#include <QCoro/QCoroSignal>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QStandardPaths>

namespace lidora::host {

QtFileSelectorPlugin::QtFileSelectorPlugin(DialogParent dialogParent)
    : m_dialogParent(std::move(dialogParent))
{
}

QString QtFileSelectorPlugin::imageNameFilter()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.%1").arg(QString::fromLatin1(format).toLower());
    // Formats that differ only in case, such as "JPG" and "jpg", become one pattern after
    // lowering; sorting keeps the order stable.
    patterns.removeDuplicates();
    patterns.sort();
    return QString::fromUtf8("Resimler (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QCoro::Task<std::optional<QString>> QtFileSelectorPlugin::pickImage()
{
    QWidget *parent = m_dialogParent ? m_dialogParent() : nullptr;
    QPointer<QFileDialog> dialog = new QFileDialog(parent, QString::fromUtf8("Fotoğraf Seç"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(imageNameFilter());
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Falls back to the home folder when the pictures location is unknown or does not exist.
    dialog->setDirectory(pictures.isEmpty() || !QDir(pictures).exists() ? QDir::homePath() : pictures);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();

    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    // isFile() rejects a folder, or a path that no longer names a file.
    if (result != QDialog::Accepted || chosen.isEmpty() || !QFileInfo(chosen.constFirst()).isFile())
        co_return std::nullopt;
    co_return QFileInfo(chosen.constFirst()).absoluteFilePath();
}

} // namespace lidora::host

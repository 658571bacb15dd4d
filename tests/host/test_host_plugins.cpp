// The host's Qt plug-ins, driven through their dialogs as a user would: the save dialog proposes
// the name with its extension, writes exactly the bytes where the user chose and returns the path;
// the picture dialog returns the chosen picture; cancelling returns nothing; printing lays one
// picture on each sheet.

#include "plugins/qt_file_save_plugin.h"
#include "plugins/qt_file_selector_plugin.h"
#include "plugins/qt_printing_plugin.h"
#include "test_main.h"

#include <QCoro/QCoroTask>

#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <stdexcept>

using lidora::host::QtFileSavePlugin;
using lidora::host::QtFileSelectorPlugin;
using lidora::host::QtPrintingPlugin;

namespace {

// Finds the file dialog a plug-in opened under the parent. It returns null when there is none or
// when it is not yet visible, so a non-null result means the dialog is already on screen.
QFileDialog *openDialog(QWidget &parent)
{
    auto *dialog = parent.findChild<QFileDialog *>();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

} // namespace

class TestHostPlugins : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and creates a fresh temporary folder and a shown parent, so
    // no test sees files or dialogs left by another.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(400, 300);
        m_parent->show();
    }

    // The parent is destroyed first, which takes any dialog still parented to it, before the
    // folder and its files are removed.
    void cleanup()
    {
        m_parent.reset();
        m_dir.reset();
    }

    // Each row gives the extension as passed to the plug-in, with or without a leading dot, the
    // name the user types, and the file name expected on disk. The second row shows that an
    // extension already typed is not added twice.
    void saveWritesBytesWhereTheUserChose_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("savedName");
        QTest::newRow("typed without extension") << QStringLiteral(".pdf") << QStringLiteral("rapor") << QStringLiteral("rapor.pdf");
        QTest::newRow("typed with extension") << QStringLiteral("pdf") << QStringLiteral("mart.pdf") << QStringLiteral("mart.pdf");
        QTest::newRow("turkish name") << QStringLiteral(".pdf") << QStringLiteral("iş_emri_çıktısı") << QStringLiteral("iş_emri_çıktısı.pdf");
    }

    void saveWritesBytesWhereTheUserChose()
    {
        QFETCH(QString, extension);
        QFETCH(QString, typedName);
        QFETCH(QString, savedName);
        const QByteArray bytes("%PDF-1.4\n\x00\x01\x02 binary body\n%%EOF", 33);

        QtFileSavePlugin plugin([this] { return m_parent.get(); });
        // The dialog is looked up straight after saveFile returns, without running the event loop,
        // so the test expects the dialog to be open by then.
        auto task = plugin.saveFile(QStringLiteral("cari_raporu_2025-03-07_14-05"), bytes, extension,
                                    QStringLiteral("application/pdf"));
        QFileDialog *dialog = openDialog(*m_parent);
        QVERIFY(dialog);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The proposal carries the extension once, and the filter is the content type's.
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QStringLiteral("cari_raporu_2025-03-07_14-05.pdf"));
        // The failure message lists every offered filter, so a mismatch shows what the dialog had.
        QVERIFY2(dialog->nameFilters().value(0).contains(QStringLiteral("*.pdf")), qPrintable(dialog->nameFilters().join(';')));

        // Pointing the dialog at the temporary folder and selecting a bare name stands for the
        // user's choice.
        dialog->setDirectory(m_dir->path());
        dialog->selectFile(typedName);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept() is protected
        // QCoro::waitFor runs an event loop until the task ends, so the plug-in's write after the
        // dialog closes happens here.
        const std::optional<QString> path = QCoro::waitFor(task);

        QVERIFY(path);
        // Both paths go through absoluteFilePath, so the comparison does not depend on how the
        // plug-in spells the path.
        QCOMPARE(QFileInfo(*path).absoluteFilePath(), QFileInfo(m_dir->filePath(savedName)).absoluteFilePath());
        QFile file(*path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }

    void cancelledSaveReturnsNothingAndWritesNothing()
    {
        QtFileSavePlugin plugin([this] { return m_parent.get(); });
        auto task = plugin.saveFile(QStringLiteral("stok_raporu"), QByteArray("x"), QStringLiteral(".pdf"),
                                    QStringLiteral("application/pdf"));
        QFileDialog *dialog = openDialog(*m_parent);
        QVERIFY(dialog);
        dialog->setDirectory(m_dir->path());
        // Rejecting must end the task with an empty optional. The folder must also stay empty,
        // which shows that no file was created.
        dialog->reject();
        QCOMPARE(QCoro::waitFor(task), std::optional<QString>());
        QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
    }

    void failedWriteIsAnErrorNamingThePath()
    {
        const QString path = m_dir->filePath(QStringLiteral("no-such-folder/rapor.pdf"));
        // writeFile is called directly, with no dialog. The file cannot be created because its
        // folder does not exist. The error must be a std::runtime_error whose text starts with the
        // fixed prefix and names the path in native separators.
        try {
            QtFileSavePlugin::writeFile(path, QByteArray("%PDF"));
            QFAIL("writing into a missing folder did not fail");
        } catch (const std::runtime_error &error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.startsWith(QString::fromUtf8("Dosya kaydedilemedi: ")), qPrintable(message));
            QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
        }
        // An existing file is replaced completely.
        const QString existing = m_dir->filePath(QStringLiteral("eski.pdf"));
        // Writing "new" over the longer content must leave only those three bytes, so the old file
        // is truncated, not overwritten in place.
        QtFileSavePlugin::writeFile(existing, QByteArray("a much longer old content"));
        QtFileSavePlugin::writeFile(existing, QByteArray("new"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("new"));
    }

    void pickImageReturnsChosenPicture()
    {
        // A real 8x8 picture is saved first, so the dialog, which accepts only existing files, can
        // select it.
        const QString picture = m_dir->filePath(QStringLiteral("urun.png"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture));

        QtFileSelectorPlugin plugin([this] { return m_parent.get(); });
        auto task = plugin.pickImage();
        QFileDialog *dialog = openDialog(*m_parent);
        QVERIFY(dialog);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        const QString filter = dialog->nameFilters().value(0);
        QVERIFY2(filter.contains(QStringLiteral("*.png")) && filter.contains(QStringLiteral("*.jpg")), qPrintable(filter));

        dialog->setDirectory(m_dir->path());
        dialog->selectFile(QStringLiteral("urun.png"));
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept() is protected
        // The picker must return the absolute path of the chosen file.
        QCOMPARE(QCoro::waitFor(task), std::optional<QString>(QFileInfo(picture).absoluteFilePath()));
    }

    void cancelledPickReturnsNothing()
    {
        QtFileSelectorPlugin plugin([this] { return m_parent.get(); });
        auto task = plugin.pickImage();
        QFileDialog *dialog = openDialog(*m_parent);
        QVERIFY(dialog);
        dialog->reject();
        QCOMPARE(QCoro::waitFor(task), std::optional<QString>());
    }

    void printingNothingOrCancellingPrintsNothing()
    {
        QtPrintingPlugin plugin([this] { return m_parent.get(); });
        // With no pages the call finishes false and never creates a print dialog.
        QCOMPARE(QCoro::waitFor(plugin.printPages({}, QStringLiteral("Rapor"))), false);
        QVERIFY(!m_parent->findChild<QPrintDialog *>());

        QImage page(100, 140, QImage::Format_RGB32);
        page.fill(Qt::white);
        auto task = plugin.printPages({page}, QStringLiteral("Rapor"));
        // The print dialog exists at once, but the test lets it become visible later, so
        // QTRY_VERIFY waits before rejecting it.
        auto *dialog = m_parent->findChild<QPrintDialog *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        dialog->reject();
        QCOMPARE(QCoro::waitFor(task), false);
    }

    void printsOnePicturePerSheet()
    {
        const QString output = m_dir->filePath(QStringLiteral("baski.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        QImage wide(400, 100, QImage::Format_RGB32);
        wide.fill(QColor(0x23, 0x3B, 0x59));
        QImage tall(100, 400, QImage::Format_RGB32);
        tall.fill(QColor(0xF5, 0x82, 0x20));

        // paintPages is driven directly with a PDF printer, so no dialog is needed. A wide
        // picture, a tall one and the wide one again must give three sheets.
        QtPrintingPlugin::paintPages(printer, {wide, tall, wide});

        QFile file(output);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        // The page count is read from the "/Count 3" entry in the PDF's page tree instead of
        // rendering the file.
        QVERIFY2(pdf.contains("/Count 3"), "the document does not have three pages");
    }

private:
    // Both are recreated by init and released by cleanup for every test function.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_parent;
};

LIDORA_TEST_MAIN(TestHostPlugins)
#include "test_host_plugins.moc"

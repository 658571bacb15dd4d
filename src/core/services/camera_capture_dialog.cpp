#include "core/services/camera_capture_dialog.h"

#include "core/services/photo_service.h"
#include "core/theme/app_colors.h"
#include "core/widgets/busy_button.h"

#include <QCamera>
#include <QCoro/QCoroSignal>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace lidora {

bool cameraAvailable()
{
    return !QMediaDevices::videoInputs().isEmpty();
}

QCoro::Task<std::optional<QString>> captureCameraPicture(QWidget *parent)
{
    if (!cameraAvailable())
        throw PhotoPickerError(QStringLiteral("Kamera bulunamadı."));

    QPointer<QDialog> dialog = new QDialog(parent ? parent->window() : nullptr);
    dialog->setObjectName(QStringLiteral("cameraCaptureDialog"));
    dialog->setWindowTitle(QStringLiteral("Kameradan Çek"));
    dialog->setModal(true);
    dialog->resize(680, 560);
    dialog->setStyleSheet(QStringLiteral("QDialog { background: white; }"));

    auto *camera = new QCamera(QMediaDevices::defaultVideoInput(), dialog);
    auto *capture = new QImageCapture(dialog);
    capture->setFileFormat(QImageCapture::JPEG);
    capture->setQuality(QImageCapture::VeryHighQuality);
    auto *session = new QMediaCaptureSession(dialog);
    auto *preview = new QVideoWidget(dialog);
    preview->setAccessibleName(QStringLiteral("Kamera görüntüsü"));
    preview->setMinimumSize(480, 360);
    session->setCamera(camera);
    session->setImageCapture(capture);
    session->setVideoOutput(preview);

    auto *status = new QLabel(dialog);
    status->setObjectName(QStringLiteral("cameraStatus"));
    status->setTextFormat(Qt::PlainText);
    status->setWordWrap(true);
    status->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::error.name()));
    status->hide();

    auto *cancel = new BusyButton(QStringLiteral("Vazgeç"), QStringLiteral("close"), BusyButton::Variant::Outlined, dialog);
    auto *shoot = new BusyButton(QStringLiteral("Fotoğraf Çek"), QStringLiteral("photo_camera"), BusyButton::Variant::Filled, dialog);
    cancel->setAutoDefault(false);
    shoot->setAutoDefault(true);
    shoot->setEnabled(false);

    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(12);
    layout->addWidget(preview, 1);
    layout->addWidget(status);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(shoot);
    layout->addLayout(buttons);

    auto path = std::make_shared<QString>();
    QObject::connect(capture, &QImageCapture::readyForCaptureChanged, shoot, [shoot](bool ready) {
        if (!shoot->isBusy())
            shoot->setEnabled(ready);
    });
    QObject::connect(shoot, &QPushButton::clicked, dialog, [capture, shoot, path] {
        if (shoot->isBusy() || !capture->isReadyForCapture())
            return;
        shoot->setBusy(true, QStringLiteral("Çekiliyor..."));
        *path = QDir::tempPath() + QStringLiteral("/fason_camera_")
                + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".jpg");
        capture->captureToFile(*path);
    });
    QObject::connect(capture, &QImageCapture::imageSaved, dialog, [dialog, path](int, const QString &fileName) {
        *path = fileName;
        dialog->accept();
    });
    const auto showError = [status, shoot](const QString &text) {
        shoot->setBusy(false);
        status->setText(text.isEmpty() ? QStringLiteral("Kamera kullanılamıyor.") : text);
        status->show();
    };
    QObject::connect(capture, &QImageCapture::errorOccurred, dialog,
                     [showError](int, QImageCapture::Error, const QString &text) {
                         showError(QStringLiteral("Fotoğraf çekilemedi: ") + text);
                     });
    QObject::connect(camera, &QCamera::errorOccurred, dialog, [showError](QCamera::Error, const QString &text) {
        showError(QStringLiteral("Kamera açılamadı: ") + text);
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    camera->start();
    dialog->open();
    // The dialog must outlive the signal that resumes this coroutine: delete it only afterwards.
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog) {
        camera->stop();
        dialog->deleteLater();
    }
    if (result != QDialog::Accepted || path->isEmpty())
        co_return std::nullopt;
    co_return *path;
}

} // namespace lidora

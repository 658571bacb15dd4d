/*
 * Shows a modal dialog with the camera backend's live preview and takes one still picture into a
 * temporary JPEG, answering its path or nothing. The capture object's handlers drive the dialog:
 * readiness enables the shoot button, a saved file records its path and accepts the dialog, and
 * failures fill the red status line. The coroutine waits for the dialog's finished signal, then
 * cuts the shoot button's connection, stops the camera and schedules the dialog's deletion.
 */
#include "core/services/camera_capture_dialog.h"

#include "core/services/camera_backend.h"
#include "core/services/photo_service.h"
#include "core/theme/app_colors.h"
#include "core/widgets/busy_button.h"

#include <QCoro/QCoroSignal>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace lidora {

bool cameraAvailable()
{
    CameraBackend *backend = cameraBackend();
    return backend && backend->hasCamera();
}

QCoro::Task<std::optional<QString>> captureCameraPicture(QWidget *parent)
{
    CameraBackend *backend = cameraBackend();
    if (!backend || !backend->hasCamera())
        throw PhotoPickerError(QStringLiteral("Kamera bulunamadı."));

    // A guarded pointer, so the code after the await can tell whether the dialog was destroyed
    // meanwhile, for example together with its parent window.
    QPointer<QDialog> dialog = new QDialog(parent ? parent->window() : nullptr);
    dialog->setObjectName(QStringLiteral("cameraCaptureDialog"));
    dialog->setWindowTitle(QStringLiteral("Kameradan Çek"));
    dialog->setModal(true);
    dialog->resize(680, 560);
    dialog->setStyleSheet(QStringLiteral("QDialog { background: white; }"));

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
    // Stays disabled until the backend reports readiness through readyChanged.
    shoot->setEnabled(false);

    // Shared by the click handler, which chooses the file name, the saved handler, which stores
    // the name actually written, and the end of this coroutine, which reads it.
    auto path = std::make_shared<QString>();
    // Ends the busy state so the user can try again or cancel; an empty message from the camera is
    // replaced by a general one.
    const auto showError = [status, shoot](const QString &text) {
        shoot->setBusy(false);
        status->setText(text.isEmpty() ? QStringLiteral("Kamera kullanılamıyor.") : text);
        status->show();
    };
    CameraStillCapture::Handlers handlers;
    handlers.readyChanged = [shoot](bool ready) {
        // During a capture the button's state is left to the busy state, not to readiness changes.
        if (!shoot->isBusy())
            shoot->setEnabled(ready);
    };
    handlers.saved = [dialog, path](const QString &fileName) {
        *path = fileName;
        dialog->accept();
    };
    handlers.captureFailed = [showError](const QString &text) { showError(QStringLiteral("Fotoğraf çekilemedi: ") + text); };
    handlers.cameraFailed = [showError](const QString &text) { showError(QStringLiteral("Kamera açılamadı: ") + text); };
    const std::unique_ptr<CameraStillCapture> camera = backend->openStillCapture(dialog, std::move(handlers));
    QWidget *preview = camera->preview();
    preview->setAccessibleName(QStringLiteral("Kamera görüntüsü"));
    preview->setMinimumSize(480, 360);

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

    // A plain pointer for the click handler: the unique_ptr stays in this frame, and the
    // connection is cut before the frame ends.
    CameraStillCapture *capture = camera.get();
    QObject::connect(shoot, &QPushButton::clicked, dialog, [capture, shoot, path] {
        // Ignores a press during a capture and a press before the camera is ready.
        if (shoot->isBusy() || !capture->isReadyForCapture())
            return;
        shoot->setBusy(true, QStringLiteral("Çekiliyor..."));
        *path = QDir::tempPath() + QStringLiteral("/fason_camera_")
                + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".jpg");
        capture->captureToFile(*path);
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    camera->start();
    // open() returns at once, unlike exec(); the coroutine then waits for finished below.
    dialog->open();
    // The dialog must outlive the signal that resumes this coroutine: delete it only afterwards. The
    // camera goes first (this frame ends before the next turn of the event loop), while its preview
    // still exists, and nothing reaches the shutter in between.
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // Cleanup only while the dialog exists: it cuts the shoot button's connection, stops the
    // camera while its preview still exists, and defers deletion past the signal that resumed this
    // coroutine.
    if (dialog) {
        QObject::disconnect(shoot, &QPushButton::clicked, dialog, nullptr);
        camera->stop();
        dialog->deleteLater();
    }
    // "Vazgeç", closing the window, or an accept without a stored file name all give nothing.
    if (result != QDialog::Accepted || path->isEmpty())
        co_return std::nullopt;
    co_return std::optional<QString>(*path);
}

} // namespace lidora

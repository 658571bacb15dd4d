/*
 * Runs the barcode page. The constructor chooses between the live camera and the picture-file
 * fallback. Camera frames are shown in the ScannerView and decoded on a worker thread, and a
 * picked image file is decoded the same way. Both paths end in onDetect, which sets m_returned,
 * stops the camera and pops the router with the trimmed text; leave sets the same flag but pops
 * without a result. m_returned is the guard that turns every later frame, file read, detection or
 * back request into a no-op, while m_frameInFlight and m_reading keep at most one decode of each
 * kind running.
 */
#include "features/stok/presentation/pages/barcode_scanner_page.h"

#include "core/router/navigator.h"
#include "features/stok/presentation/stok_routes.h"
#include "core/platform/plugin_registry.h"
#include "core/services/camera_backend.h"
#include "core/services/camera_capture_dialog.h"
#include "core/theme/app_colors.h"
#include "core/utils/barcode_decoder.h"
#include "core/network/errors.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/top_bar.h"
#include "features/stok/presentation/pages/scanner_view.h"

#include <QUrl>
#include <QUrlQuery>
#include <QCoroFuture>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace lidora {

namespace {

// Runs on a QtConcurrent worker with its own copy of the frame pointer, so the window's thread can
// go on receiving and showing newer frames meanwhile.
std::optional<QString> decodeCameraFrame(CameraFramePtr frame)
{
    return BarcodeDecoder::decode(frame->toImage());
}

} // namespace

// Any other value of "amac", or no such item, gives StockCode: "?amac=teslim" gives ReceiveCode,
// "?amac=x" gives StockCode.
BarcodeScannerPage::Purpose BarcodeScannerPage::purposeOf(const QString &location)
{
    const QUrlQuery query(QUrl(location).query());
    return query.queryItemValue(QStringLiteral("amac")) == QLatin1String("teslim") ? Purpose::ReceiveCode
                                                                                   : Purpose::StockCode;
}

BarcodeScannerPage::BarcodeScannerPage(Purpose purpose, QWidget *parent)
    : Page(parent)
    , m_purpose(purpose)
    , m_view(new ScannerView(this))
{
    setObjectName(QStringLiteral("page"));
    setPageBackground(Qt::black);
    auto *topBar = new TopBar(QStringLiteral("Barkod Oku"), this, TopBar::TitleAlignment::Centre);
    contentLayout()->addWidget(topBar);
    contentLayout()->addWidget(m_view, 1);
    // The back arrow (and Escape, Alt+Left through the router) leaves without a result.
    connect(topBar, &TopBar::backRequested, this, &BarcodeScannerPage::leave);

    // Without a camera the message column and file button appear from the start; with one, a later
    // failure to open reaches the same showNoCamera through startCamera's error callback.
    if (cameraAvailable())
        startCamera();
    else
        showNoCamera(QStringLiteral("Bu bilgisayarda kamera bulunamadı."));
}

BarcodeScannerPage::~BarcodeScannerPage()
{
    stopCamera();
}

bool BarcodeScannerPage::cameraActive() const
{
    return m_stream && m_stream->isActive();
}

void BarcodeScannerPage::startCamera()
{
    CameraBackend *backend = cameraBackend();
    if (!backend)
        return;
    // The frame callback feeds onFrame. The error callback stops the stream and replaces the
    // picture with the backend's text after a fixed prefix, which also adds the file fallback.
    m_stream = backend->openFrameStream(
        this, [this](CameraFramePtr frame) { onFrame(std::move(frame)); },
        [this](const QString &text) {
            stopCamera();
            showNoCamera(QStringLiteral("Kamera açılamadı: ") + text);
        });
}

void BarcodeScannerPage::stopCamera()
{
    // Called from the destructor, onDetect, leave and the error callback; the stream object itself
    // is kept until the page is destroyed.
    if (m_stream)
        m_stream->stop();
}

void BarcodeScannerPage::showNoCamera(const QString &message)
{
    m_view->showMessage(message);
    // The hint and file button are added only once, so a repeated call only replaces the message
    // text.
    if (m_fileButton)
        return;
    const QString hint = m_purpose == Purpose::ReceiveCode
        ? QStringLiteral("Sevk irsaliyesindeki QR kodu bir resim dosyasından okuyabilirsiniz.")
        : QStringLiteral("Barkodu bir resim dosyasından okuyabilir ya da stok formuna elle yazabilirsiniz.");
    auto *detail = new QLabel(hint, m_view);
    detail->setTextFormat(Qt::PlainText);
    detail->setWordWrap(true);
    detail->setAlignment(Qt::AlignCenter);
    detail->setStyleSheet(QStringLiteral("color: #CBD5E1; font-size: 14px;"));
    m_view->messageColumn()->addWidget(detail);
    m_fileButton = new BusyButton(QStringLiteral("Resimden Oku"), QStringLiteral("image"), BusyButton::Variant::Filled, m_view);
    m_fileButton->setObjectName(QStringLiteral("scannerReadFile"));
    m_fileButton->setColors(AppColors::orange, Qt::white);
    m_fileButton->setAutoDefault(true);
    m_fileButton->setMinimumHeight(44);
    m_fileButton->setMinimumWidth(220);
    m_view->messageColumn()->addSpacing(6);
    m_view->messageColumn()->addWidget(m_fileButton, 0, Qt::AlignHCenter);
    m_view->messageColumn()->addStretch();
    connect(m_fileButton, &QPushButton::clicked, this, [this] { readFromFile(); });
    // Focus goes to the auto-default button so that Enter starts a file read straight away.
    m_fileButton->setFocus();
}

void BarcodeScannerPage::onFrame(CameraFramePtr frame)
{
    // After a result or after leaving, frames are neither shown nor decoded.
    if (m_returned)
        return;
    m_view->setFrame(frame);
    // At most one frame is decoded at a time; frames arriving meanwhile are only shown.
    if (!m_frameInFlight)
        decodeFrame(frame);
}

QCoro::Task<> BarcodeScannerPage::decodeFrame(CameraFramePtr frame)
{
    m_frameInFlight = true;
    // If the page is destroyed while the worker runs, the coroutine ends here without touching any
    // member.
    QPointer<BarcodeScannerPage> self(this);
    const std::optional<QString> code = co_await QtConcurrent::run(&decodeCameraFrame, std::move(frame));
    if (!self)
        co_return;
    // The flag is cleared only once the decode returns, so the next frame to arrive starts the
    // next decode; a frame without a code just lets a later one try.
    m_frameInFlight = false;
    if (code)
        onDetect({*code});
}

QCoro::Task<> BarcodeScannerPage::readFromFile()
{
    if (m_reading || m_returned)
        co_return;
    QPointer<BarcodeScannerPage> self(this);
    const std::shared_ptr<FileSelectorPlugin> selector = PluginRegistry::instance().fileSelector();
    // With no selector the method returns before m_reading is set, so the button stays usable.
    if (!selector) {
        MessageBar::show(this, QStringLiteral("Dosya seçici kullanılamıyor."), MessageBar::Kind::Error);
        co_return;
    }
    m_reading = true;
    // m_fileButton is not null here, because readFromFile is only connected to that button's
    // click.
    m_fileButton->setBusy(true, QStringLiteral("Okunuyor..."));
    std::optional<QString> code;
    // picked tells a cancelled dialog (no path, no message) apart from an image without a readable
    // code, which gets the error bar below.
    bool picked = false;
    try {
        const std::optional<QString> path = co_await selector->pickImage();
        if (!self)
            co_return;
        if (path && !path->isEmpty()) {
            picked = true;
            code = co_await QtConcurrent::run(&BarcodeDecoder::decodeFile, *path);
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self)
            co_return;
        MessageBar::show(this, cleanedErrorText(error), MessageBar::Kind::Error);
    }
    if (!self)
        co_return;
    // The busy state is reset before onDetect, which may pop the page.
    m_reading = false;
    m_fileButton->setBusy(false);
    if (code) {
        onDetect({*code});
        co_return;
    }
    if (picked)
        MessageBar::show(this, QStringLiteral("Resimde okunabilir bir barkod bulunamadı."), MessageBar::Kind::Error);
}

void BarcodeScannerPage::onDetect(const QStringList &codes)
{
    if (m_returned || codes.isEmpty())
        return;
    const QString text = codes.first().trimmed();
    if (text.isEmpty())
        return;
    m_returned = true;
    stopCamera();
    // Pops only while this page is on top, so a late code cannot close another screen; m_returned
    // stays set either way.
    if (Navigator::exists() && Navigator::currentPage() == this)
        Navigator::pop(QVariant(text));
}

void BarcodeScannerPage::leave()
{
    if (m_returned)
        return;
    m_returned = true;
    stopCamera();
    // Unlike onDetect, this pops without a value, passing the stock list route to popOr.
    Navigator::popOr(stok::routes::list());
}

} // namespace lidora

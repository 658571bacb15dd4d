/*
 * Two coroutine dialogs for adding a photo. showPhotoSourceSheet fills a bottom sheet with a
 * title, a hint line and two SourceTile entries, each answering the sheet with its own code. It
 * then awaits finished and maps the code to a PhotoSource or to nothing. confirmLocalPhoto decodes
 * the file on a worker thread with loadPreviewImage, then builds a centred ModalOverlay holding a
 * header, a zoomable PhotoPreview or the broken-image area, and two buttons, and awaits its
 * answer. Both hold their overlay in a QPointer because it may be destroyed while they are
 * suspended. Both call deleteLater only after the awaited signal has resumed them.
 */
#include "core/widgets/photo_picker_sheet.h"

#include "core/theme/app_colors.h"
#include "core/widgets/bottom_sheet.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/icons.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/photo_preview.h"
#include "core/widgets/top_bar.h"

#include <QAbstractButton>
#include <QCoro/QCoroSignal>
#include <QCoroFuture>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace lidora {

namespace {

// Fixed entry height. paintEvent's title row (y 14 to 36) and second line (y 38 to 58) fit inside
// it.
constexpr int tileHeight = 74;
// Side of the square tile behind each entry's icon.
constexpr int iconTile = 46;
// Upper bound on the preview's height. confirmLocalPhoto lowers it further in short windows.
constexpr int maxPreviewHeight = 440;
// Fixed height of the area shown when the file cannot be decoded.
constexpr int brokenPreviewHeight = 260;
const QColor previewBackground{0xF1, 0xF5, 0xF9};

// One entry of the source chooser: icon on a pale orange tile, bold title, a muted line and a chevron;
// the whole entry is one button (click, Enter or Space).
class SourceTile : public QAbstractButton
{
public:
    SourceTile(const QString &iconName, const QString &title, const QString &line, QWidget *parent)
        : QAbstractButton(parent)
        , m_iconName(iconName)
        , m_line(line)
    {
        setText(title);
        setAccessibleName(title);
        setAccessibleDescription(line);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override { return {360, tileHeight}; }

protected:
    // Return and Enter click the tile, and Space is left to the base button. Up and Down move
    // focus the way Tab and Shift+Tab do.
    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            click();
            return;
        case Qt::Key_Down:
            focusNextPrevChild(true);
            return;
        case Qt::Key_Up:
            focusNextPrevChild(false);
            return;
        default:
            QAbstractButton::keyPressEvent(event);
        }
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        // Focus, hover and press all tint the fill. Only focus draws the thicker accent border.
        const bool highlighted = hasFocus() || underMouse() || isDown();
        painter.setPen(QPen(hasFocus() ? AppColors::orange : AppColors::divider, hasFocus() ? 2 : 1));
        painter.setBrush(highlighted ? QColor(0xFF, 0xFA, 0xF4) : AppColors::surface);
        painter.drawRoundedRect(box, 16, 16);

        // The icon tile sits 14px from the left, vertically centred. In a 74px entry its top is
        // (74 - 46) / 2 = 14.
        const QRectF tile(14, (height() - iconTile) / 2.0, iconTile, iconTile);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::paleOrange);
        painter.drawRoundedRect(tile, 14, 14);
        const QPixmap icon = Icons::pixmap(m_iconName, AppColors::darkOrange, 24, devicePixelRatioF());
        // Subtracting 12, half the 24px icon, centres the icon on the tile.
        painter.drawPixmap(QPointF(tile.center().x() - 12, tile.center().y() - 12), icon);

        const qreal textLeft = tile.right() + 14;
        // 44px on the right is kept free for the chevron drawn at width - 36.
        const qreal textRight = width() - 44;
        QFont titleFont = font();
        titleFont.setPixelSize(15);
        titleFont.setWeight(QFont::Bold);
        painter.setFont(titleFont);
        painter.setPen(AppColors::ink);
        // Both text rows are elided to the text column, so long text never runs under the chevron.
        painter.drawText(QRectF(textLeft, 14, textRight - textLeft, 22), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(titleFont).elidedText(text(), Qt::ElideRight, int(textRight - textLeft)));
        QFont lineFont = font();
        lineFont.setPixelSize(12);
        painter.setFont(lineFont);
        painter.setPen(AppColors::label);
        painter.drawText(QRectF(textLeft, 38, textRight - textLeft, 20), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(lineFont).elidedText(m_line, Qt::ElideRight, int(textRight - textLeft)));

        const QPixmap chevron = Icons::pixmap(QStringLiteral("chevron_right"), AppColors::hint, 24, devicePixelRatioF());
        painter.drawPixmap(QPointF(width() - 36, (height() - 24) / 2.0), chevron);
    }

private:
    QString m_iconName;
    QString m_line;
};

// Plain text format shows the given string literally, never as rich text.
QLabel *sheetLabel(const QString &text, int px, int weight, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: %2; color: %3;").arg(px).arg(weight).arg(color.name()));
    return label;
}

// Decodes the picture to preview, bounded like the prepared photos (runs on a worker thread).
QImage loadPreviewImage(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // An unreadable file yields a null image, which confirmLocalPhoto shows as the broken-preview
    // area.
    if (!reader.canRead())
        return {};
    const QSize stored = reader.size();
    if (stored.isValid()) {
        // The decoded size is estimated at 4 bytes per pixel before decoding. An 8000x6000 picture
        // needs 192,000,000 bytes, which is compared with allocationLimitMb mebibytes.
        if (qint64(stored.width()) * stored.height() * 4 > qint64(PhotoService::allocationLimitMb) * 1024 * 1024)
            return {};
        // With auto-transform on, a 90-degree rotation swaps the sides. A stored 4000x3000 picture
        // is asked about as 3000x4000, and the target is transposed back before setScaledSize.
        const bool swaps = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize upright = swaps ? stored.transposed() : stored;
        const QSize target = PhotoService::targetSize(upright);
        // Scaling is requested only when targetSize changes the size.
        if (target != upright)
            reader.setScaledSize(swaps ? target.transposed() : target);
    }
    // A decode failure here also yields a null image.
    return reader.read();
}

// The area shown instead of the preview when the file is not a picture.
QWidget *brokenPreview(QWidget *parent)
{
    auto *area = new QFrame(parent);
    area->setObjectName(QStringLiteral("photoPreviewBroken"));
    area->setFixedHeight(brokenPreviewHeight);
    area->setStyleSheet(QStringLiteral("QFrame#photoPreviewBroken { background: %1; border-radius: 18px; }")
                            .arg(previewBackground.name()));
    // The accessible name repeats the visible message for screen readers.
    area->setAccessibleName(QStringLiteral("Fotoğraf önizlenemedi"));
    auto *layout = new QVBoxLayout(area);
    layout->setSpacing(10);
    layout->addStretch();
    auto *icon = new QLabel(area);
    icon->setPixmap(Icons::pixmap(QStringLiteral("broken_image"), AppColors::label, 46, area->devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto *text = sheetLabel(QStringLiteral("Fotoğraf önizlenemedi"), 14, 600, AppColors::label, area);
    text->setObjectName(QStringLiteral("photoPreviewBrokenText"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    layout->addStretch();
    return area;
}

} // namespace

QCoro::Task<std::optional<PhotoSource>> showPhotoSourceSheet(QWidget *screen)
{
    // A QPointer is needed because the sheet can be destroyed, for example with its window, while
    // the coroutine waits.
    QPointer<BottomSheet> sheet = new BottomSheet(screen);
    sheet->setAccessibleName(QStringLiteral("Fotoğraf Ekle"));
    QWidget *panel = sheet->panel();
    auto *title = sheetLabel(QStringLiteral("Fotoğraf Ekle"), 20, 900, AppColors::ink, panel);
    title->setObjectName(QStringLiteral("photoSheetTitle"));
    auto *line = sheetLabel(QStringLiteral("Kaynağı seçin. Fotoğraf yüklenmeden önce önizleme gösterilir."), 13, 400,
                             AppColors::label, panel);
    sheet->body()->addWidget(title);
    sheet->body()->addWidget(line);
    sheet->body()->addSpacing(6);

    auto *camera = new SourceTile(QStringLiteral("photo_camera"), QStringLiteral("Kameradan Çek"),
                                  QStringLiteral("Yeni fotoğraf çek"), panel);
    camera->setObjectName(QStringLiteral("photoSourceCamera"));
    auto *gallery = new SourceTile(QStringLiteral("photo_library"), QStringLiteral("Galeriden Seç"),
                                   QStringLiteral("Telefondaki mevcut fotoğraflardan seç"), panel);
    gallery->setObjectName(QStringLiteral("photoSourceGallery"));
    sheet->body()->addWidget(camera);
    sheet->body()->addWidget(gallery);

    // 1: camera, 2: gallery, 0: closed without a choice.
    QObject::connect(camera, &QAbstractButton::clicked, sheet, [sheet] { sheet->done(1); });
    QObject::connect(gallery, &QAbstractButton::clicked, sheet, [sheet] { sheet->done(2); });

    sheet->open();
    // The coroutine resumes when finished fires and receives the code that done passed.
    const int result = co_await qCoro(sheet.data(), &ModalOverlay::finished);
    // deleteLater rather than delete, because this code runs inside the finished emission that
    // resumed it. The sheet may also be gone already.
    if (sheet)
        sheet->deleteLater();
    switch (result) {
    case 1: co_return PhotoSource::Camera;
    case 2: co_return PhotoSource::Gallery;
    default: co_return std::nullopt;
    }
}

QCoro::Task<bool> confirmLocalPhoto(QWidget *screen, QString path, QString title, QString confirmLabel)
{
    // The guard notices if the screen is destroyed during the worker-thread decode.
    QPointer<QWidget> guard(screen);
    const QImage image = co_await QtConcurrent::run(&loadPreviewImage, path);
    // A non-null screen that vanished answers false. A null screen from the start goes on.
    if (screen && !guard)
        co_return false;

    QPointer<ModalOverlay> dialog = new ModalOverlay(screen, ModalOverlay::Placement::Centre, 520);
    dialog->setObjectName(QStringLiteral("confirmLocalPhoto"));
    dialog->setAccessibleName(title);
    QFrame *panel = dialog->panel();
    panel->setStyleSheet(QStringLiteral("QFrame#overlayPanel { background: %1; border-radius: 24px; }")
                             .arg(AppColors::surface.name()));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(22, 16, 22, 22);
    layout->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *titleLabel = sheetLabel(title, 18, 900, AppColors::ink, panel);
    titleLabel->setObjectName(QStringLiteral("photoConfirmTitle"));
    auto *close = makeIconButton(QStringLiteral("close"), QStringLiteral("Kapat"), panel);
    close->setObjectName(QStringLiteral("photoConfirmClose"));
    header->addWidget(titleLabel, 1);
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);

    // 44 is the panel's 22px left plus 22px right margins, leaving the width the preview gets.
    const int contentWidth = dialog->panelWidth() - 44;
    if (image.isNull()) {
        layout->addWidget(brokenPreview(panel));
    } else {
        auto *preview = new PhotoPreview(image, panel);
        preview->setObjectName(QStringLiteral("photoPreview"));
        preview->setAccessibleName(title);
        // This is the height that keeps the aspect ratio at the content width. For 476 wide and a
        // 4000x3000 image it is 357. qMax(1, ...) avoids dividing by zero.
        const int fitted = qRound(double(contentWidth) * image.height() / qMax(1, image.width()));
        // In a low window the header and the buttons keep their room; the preview gives way.
        const int room = dialog->parentWidget() ? dialog->parentWidget()->height() - 240 : maxPreviewHeight;
        // The height stays between 120 and min(440, window height - 240), never below 120. A 500px
        // window caps 357 at 260; a 300px window gives 120.
        preview->setFixedHeight(qBound(120, fitted, qMax(120, qMin(maxPreviewHeight, room))));
        layout->addWidget(preview);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto *again = new BusyButton(QStringLiteral("Yeniden Seç"), QString(), BusyButton::Variant::Outlined, panel);
    again->setObjectName(QStringLiteral("photoConfirmAgain"));
    auto *confirm = new BusyButton(confirmLabel, QStringLiteral("check"), BusyButton::Variant::Filled, panel);
    confirm->setObjectName(QStringLiteral("photoConfirmAccept"));
    for (BusyButton *button : {again, confirm}) {
        // autoDefault lets Enter press whichever of the two buttons has focus.
        button->setAutoDefault(true);
        button->setMinimumHeight(44);
        buttons->addWidget(button, 1);
    }
    layout->addLayout(buttons);
    // Confirm has focus when the overlay opens, so Enter accepts the photo at once.
    dialog->setInitialFocus(confirm);

    // The close button, "Yeniden Seç" and Escape all answer 0. Only the confirm button answers 1.
    QObject::connect(close, &QToolButton::clicked, dialog, [dialog] { dialog->done(0); });
    QObject::connect(again, &QPushButton::clicked, dialog, [dialog] { dialog->done(0); });
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog] { dialog->done(1); });

    dialog->open();
    // The coroutine waits here for whichever answer done gives first.
    const int result = co_await qCoro(dialog.data(), &ModalOverlay::finished);
    // As in the source sheet, the overlay is deleted only after the signal that resumed this code.
    if (dialog)
        dialog->deleteLater();
    co_return result == 1;
}

} // namespace lidora

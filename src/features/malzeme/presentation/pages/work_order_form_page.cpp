/*
 * Drives one form page in two modes, creating a work order or adding a route step to an existing
 * one. The constructor watches shared state nodes (the stock list or the order's detail, plus the
 * cari list), and onStateChanged turns their loading, failed or ready state into one of three body
 * pages: spinner, error text or form. The form is built once, on the first fully ready state, and
 * refreshChoices runs on every later change so the choices follow reloaded lists. Photo picking,
 * preview decoding and saving run as coroutines that check a QPointer after each suspension,
 * because the page can be closed while they wait. A successful save reloads what changed and
 * navigates away.
 */
#include "features/malzeme/presentation/pages/work_order_form_page.h"

#include "core/router/navigator.h"
#include "features/malzeme/presentation/malzeme_routes.h"
#include "core/widgets/styled_labels.h"
#include "core/network/errors.h"
#include "core/services/photo_service.h"
#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"
#include "core/utils/json.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/centered_column.h"
#include "core/widgets/icons.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/photo_picker_sheet.h"
#include "core/widgets/safe_network_image.h"
#include "core/widgets/spinner.h"
#include "core/widgets/text_field.h"
#include "features/cari/presentation/providers/cari_providers.h"
#include "features/malzeme/presentation/providers/work_order_providers.h"
#include "features/malzeme/presentation/widgets/form_fields.h"
#include "features/stok/presentation/providers/stock_providers.h"

#include <QComboBox>
#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace lidora {

namespace {

// Maximum width of the centered form column that buildForm passes to makeCenteredColumn.
constexpr int kWorkOrderFormWidth = 760;

// The three outcomes that every provider switch in onStateChanged handles: spinner, error page, or
// go on to the next gate.
enum class Phase { Waiting, Failed, Ready };

// Loading, failed, or holding a value (also the previous one while it reloads).
template <typename T>
Phase phaseOf(const AsyncValue<T> &state)
{
    // The error is checked before the value, so a failed reload shows the error page even while an
    // older value is still held.
    if (state.hasError())
        return Phase::Failed;
    return state.hasValue() ? Phase::Ready : Phase::Waiting;
}

QLabel *formLabel(const QString &text, const QString &role, QWidget *parent)
{
    return roleLabel(text, role, parent);
}

// A white card with a title; fields go into the returned layout.
QVBoxLayout *titledCard(const QString &title, const QString &icon, QWidget *parent, QVBoxLayout *column)
{
    // The card is parented to `parent`, and widgets added to the returned layout end up inside the
    // card, so each section sits in its own framed box appended to `column`.
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("formCard"));
    setStyleRole(card, QStringLiteral("card"));
    card->setAccessibleName(title);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 16, 18, 18);
    layout->setSpacing(14);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    auto *iconLabel = new QLabel(card);
    // The icon is drawn at 22 logical pixels and rendered for the parent's device pixel ratio, so
    // it stays sharp on high-density screens.
    iconLabel->setPixmap(Icons::pixmap(icon, AppColors::darkOrange, 22, parent->devicePixelRatioF()));
    head->addWidget(iconLabel);
    head->addWidget(formLabel(title, QStringLiteral("card-title"), card), 1);
    layout->addLayout(head);
    column->addWidget(card);
    return layout;
}

// The picked photo, filling its box like a cover (cropped, not stretched), with rounded corners.
class CoverImage : public QWidget
{
public:
    // Starts with a null image, so nothing is drawn until setImage supplies one.
    explicit CoverImage(QWidget *parent)
        : QWidget(parent)
    {
    }
    // Passing a null QImage clears the picture, because paintEvent draws nothing for it; update()
    // schedules the repaint.
    void setImage(QImage image)
    {
        m_image = std::move(image);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        // Clipping to a rounded rectangle with radius 16 cuts the image's corners; the clip also
        // hides the overflow of the cover scaling below.
        clip.addRoundedRect(rect(), 16, 16);
        painter.setClipPath(clip);
        const QSizeF box = size();
        const QSizeF picture = m_image.size();
        // Taking the larger ratio makes the image cover both sides of the box. For a 600x190 box
        // and a 1200x600 picture the ratios are 0.5 and about 0.317, so the scale is 0.5, the
        // shown size is 600x300 and y = (190-300)/2 = -55, which crops 55 px above and below.
        const qreal scale = std::max(box.width() / picture.width(), box.height() / picture.height());
        const QSizeF shown = picture * scale;
        const QRectF target((box.width() - shown.width()) / 2, (box.height() - shown.height()) / 2, shown.width(), shown.height());
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

// Decodes a local picture for the preview, upright and reduced, off the window's thread.
QImage decodePreview(const QString &path)
{
    // setAutoTransform applies the orientation stored in the file, so camera photos show upright.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // Only pictures larger than 1200x600 are reduced, and KeepAspectRatioByExpanding keeps the
    // result covering 1200x600. A 4000x3000 photo uses the ratio max(0.3, 0.2) = 0.3 and becomes
    // 1200x900.
    if (image.height() > 600 || image.width() > 1200)
        image = image.scaled(1200, 600, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return image;
}

} // namespace

// Joins code, name, current quantity and unit, formatted by plainNumberText. When both code and
// name are empty it falls back to "Stok #" plus the id, or "null" when there is no id.
QString WorkOrderFormPage::stockLabel(const StockModel &stock)
{
    if (stock.stockCode.isEmpty() && stock.name.isEmpty())
        return QStringLiteral("Stok #") + (stock.id ? QString::number(*stock.id) : QStringLiteral("null"));
    return stock.stockCode + QStringLiteral(" - ") + stock.name + QStringLiteral(" (") + plainNumberText(stock.quantity)
        + QLatin1Char(' ') + stock.unit + QLatin1Char(')');
}

// The company name is preferred and the authorized person's name stands in when it is empty. The
// result is "code - name", only the code, only the name, or "Cari #id" when both are empty.
QString WorkOrderFormPage::cariLabel(const CariModel &cari)
{
    const QString code = cari.cariCode;
    const QString name = cari.companyName.isEmpty() ? cari.authorizedName : cari.companyName;
    if (code.isEmpty() && name.isEmpty())
        return QStringLiteral("Cari #") + (cari.id ? QString::number(*cari.id) : QStringLiteral("null"));
    if (code.isEmpty())
        return name;
    if (!name.isEmpty())
        return code + QStringLiteral(" - ") + name;
    return code;
}

// Returns "-" when there is no id. Otherwise it searches the list linearly, and an id missing from
// the list still gives a label: id 42 that is not found gives "Cari #42".
QString WorkOrderFormPage::cariNameById(const QList<CariModel> &caris, std::optional<qint64> id)
{
    if (!id)
        return QStringLiteral("-");
    for (const CariModel &cari : caris) {
        if (cari.id == id)
            return cariLabel(cari);
    }
    return QStringLiteral("Cari #") + QString::number(*id);
}

// Zero, negative and unparseable text all give the same message; the number is read by
// parseUserNumber.
QString WorkOrderFormPage::quantityError(const QString &text)
{
    const std::optional<double> value = parseUserNumber(text);
    return value && *value > 0 ? QString() : QStringLiteral("Geçerli miktar giriniz");
}

// The body stack's page order matters. Index 0 is the spinner and index 1 is the error label, and
// the form is added later by buildForm, so it gets index 2. bodyState and errorText both depend on
// this order.
WorkOrderFormPage::WorkOrderFormPage(std::optional<qint64> workOrderId, QWidget *parent)
    : Page(parent)
    , m_workOrderId(workOrderId)
{
    setupTopBar(isNewOrder() ? QStringLiteral("Yeni İş Emri") : QStringLiteral("Yeni Rota"));

    m_body = new QStackedWidget(this);
    auto *loading = new QWidget(m_body);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch();
    auto *spinner = new Spinner(36, AppColors::navy, loading);
    spinner->setAccessibleName(QStringLiteral("Yükleniyor"));
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    loadingLayout->addStretch();
    m_body->addWidget(loading);
    m_error = formLabel(QString(), QStringLiteral("error-text"), m_body);
    m_error->setObjectName(QStringLiteral("loadError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setContentsMargins(24, 24, 24, 24);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_body->addWidget(m_error);
    contentLayout()->addWidget(m_body, 1);

    // Watching the shared lists (and the order) loads them when nothing has read them yet.
    if (isNewOrder())
        connect(&stockListProvider(), &StateNode::changed, this, &WorkOrderFormPage::onStateChanged);
    else
        connect(&workOrderDetailProvider().get(*m_workOrderId), &StateNode::changed, this, &WorkOrderFormPage::onStateChanged);
    // The cari list is watched in both modes, because the destination choices and the origin line
    // both come from it.
    connect(&cariListProvider(), &StateNode::changed, this, &WorkOrderFormPage::onStateChanged);
    // The state is evaluated once immediately, so a page opened on lists that are already loaded
    // shows the form without waiting for a change signal.
    onStateChanged();
}

// Any index past the error page counts as the form, because the form is the only other page the
// stack gets.
QString WorkOrderFormPage::bodyState() const
{
    switch (m_body->currentIndex()) {
    case 0:
        return QStringLiteral("loading");
    case 1:
        return QStringLiteral("error");
    default:
        return QStringLiteral("form");
    }
}

QString WorkOrderFormPage::errorText() const
{
    // The label can still hold an old message after the form is shown, so its text is returned
    // only while the error page is current.
    return m_body->currentIndex() == 1 ? m_error->text() : QString();
}

// Runs on every change of any watched node, so it can run many times. The gates are taken in
// order: first the mode's own source, then the cari list. The first gate that is waiting shows the
// spinner, and the first that failed shows its prefixed error. Only when all are ready is the form
// shown, built on the first pass only.
void WorkOrderFormPage::onStateChanged()
{
    // Puts the prefixed error text into the label and switches the body to the error page (index
    // 1).
    auto fail = [this](const QString &prefix, const std::exception_ptr &error) {
        m_error->setText(prefix + errorDisplayText(error));
        m_body->setCurrentIndex(1);
    };
    // The stock list comes first for a new order, the order itself for a new route step.
    if (isNewOrder()) {
        const AsyncValue<StockList> &stocks = stockListProvider().value();
        switch (phaseOf(stocks)) {
        case Phase::Waiting:
            m_body->setCurrentIndex(0);
            return;
        case Phase::Failed:
            fail(QStringLiteral("Stoklar alınamadı: "), stocks.error());
            return;
        case Phase::Ready:
            break;
        }
    } else {
        const AsyncValue<WorkOrderModel> &order = workOrderDetailProvider().get(*m_workOrderId).value();
        switch (phaseOf(order)) {
        case Phase::Waiting:
            m_body->setCurrentIndex(0);
            return;
        case Phase::Failed:
            fail(QStringLiteral("İş emri alınamadı: "), order.error());
            return;
        case Phase::Ready:
            // Called on every ready state, but applyRouteDefaults changes the page only once,
            // guarded by m_routeDefaultsApplied.
            applyRouteDefaults(order.value());
            break;
        }
    }
    const AsyncValue<CariList> &caris = cariListProvider().value();
    switch (phaseOf(caris)) {
    case Phase::Waiting:
        m_body->setCurrentIndex(0);
        return;
    case Phase::Failed:
        fail(QStringLiteral("Cariler alınamadı: "), caris.error());
        return;
    case Phase::Ready:
        break;
    }
    const bool first = !m_form;
    if (first)
        buildForm();
    // Runs on every pass, not only the first, so entries follow lists that were reloaded after the
    // form was built.
    refreshChoices();
    m_body->setCurrentWidget(m_form);
    if (first)
        markUnchanged(m_form); // the defaults of a new order or step: nothing typed yet
}

// Route mode only, and only once: the quantity, unit and origin of the new step come from the
// order's last step. If that step has no received quantity above 0, nothing is set and the flag
// stays false, so a later reload that brings a received quantity can still apply it.
void WorkOrderFormPage::applyRouteDefaults(const WorkOrderModel &order)
{
    if (m_routeDefaultsApplied || isNewOrder())
        return;
    const WorkOrderStepModel *last = order.lastStep();
    if (!last || !last->receivedQuantity || *last->receivedQuantity <= 0)
        return;
    m_unit = order.unit;
    // The last step's destination becomes the new step's origin, because that is where the
    // material now is.
    m_originId = last->toCariId;
    // Kept as text because it is both shown in the source lines and parsed again by save.
    m_routeQuantity = plainNumberText(*last->receivedQuantity);
    m_routeDefaultsApplied = true;
}

// Which fields exist depends on the mode. In route mode m_stockField, m_quantity and m_originField
// stay null. In new-order mode m_sourceLines and m_sourcePhoto stay null, and later methods test
// these pointers before use.
void WorkOrderFormPage::buildForm()
{
    const CenteredColumn frame = makeCenteredColumn(m_body, kWorkOrderFormWidth, QMargins(16, 12, 16, 28), 14);
    m_form = frame.scroll;
    m_form->setObjectName(QStringLiteral("formScroll"));
    QWidget *box = frame.box;
    QVBoxLayout *column = frame.layout;
    const bool newOrder = isNewOrder();

    // 1. What leaves: the stock item and quantity, or where the new step starts from.
    if (newOrder) {
        QVBoxLayout *stock = titledCard(QStringLiteral("Stok Bilgisi"), QStringLiteral("inventory_2"), box, column);
        m_stockField = new ChoiceField(QStringLiteral("Stok Seç"), QStringLiteral("Stok seçiniz"), box);
        m_stockField->setObjectName(QStringLiteral("stockField"));
        // An invalid QVariant means nothing is chosen, which is the only case the validator
        // rejects.
        m_stockField->setValidator([](const QVariant &value) { return value.isValid() ? QString() : QStringLiteral("Stok seçiniz"); });
        connect(m_stockField, &ChoiceField::chosen, this, [this](const QVariant &value) {
            m_stockId = value.toLongLong();
            // The unit follows the chosen item and falls back to "AD" if the item is not in the
            // loaded list. The quantity label is then redrawn with that unit.
            const std::optional<StockModel> item = stockListProvider().find(*m_stockId);
            m_unit = item ? item->unit : QStringLiteral("AD");
            updateQuantityLabel();
        });
        stock->addWidget(m_stockField);
        // Created with an empty label, because updateQuantityLabel writes the label from the
        // current unit.
        m_quantity = new TextField(QString(), QStringLiteral("scale"), box);
        m_quantity->setObjectName(QStringLiteral("quantityField"));
        m_quantity->setHint(QStringLiteral("Örn: 100"));
        m_quantity->edit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        m_quantity->setValidator(&WorkOrderFormPage::quantityError);
        stock->addWidget(m_quantity);
        // Called right away so the label shows the default unit before any stock item is chosen.
        updateQuantityLabel();
    } else {
        QVBoxLayout *source = titledCard(QStringLiteral("Rota Kaynağı"), QStringLiteral("alt_route"), box, column);
        // The holder widget is the parent that updateSource creates lines under and that
        // sourceLine searches.
        auto *lines = new QWidget(box);
        m_sourceLines = new QVBoxLayout(lines);
        m_sourceLines->setContentsMargins(0, 0, 0, 0);
        m_sourceLines->setSpacing(8);
        source->addWidget(lines);
        m_sourcePhoto = new QWidget(box);
        // Hidden until updateSource finds a photo on the order's last step.
        m_sourcePhoto->hide();
        auto *photoLayout = new QVBoxLayout(m_sourcePhoto);
        photoLayout->setContentsMargins(0, 0, 0, 0);
        source->addWidget(m_sourcePhoto);
    }

    // 2. Where it goes and who takes it.
    QVBoxLayout *route = titledCard(newOrder ? QStringLiteral("Rota Bilgisi") : QStringLiteral("Yeni Rota Bilgisi"),
                                    QStringLiteral("local_shipping"), box, column);
    if (newOrder) {
        // The origin has no validator, because its "Seçilmedi" entry with an invalid QVariant is a
        // valid choice that clears m_originId.
        m_originField = new ChoiceField(QStringLiteral("İlk Çıkış Carisi"), QStringLiteral("Seçilmedi"), box);
        m_originField->setObjectName(QStringLiteral("originField"));
        connect(m_originField, &ChoiceField::chosen, this, [this](const QVariant &value) {
            m_originId = value.isValid() ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
        });
        route->addWidget(m_originField);
    }
    m_destinationField = new ChoiceField(newOrder ? QStringLiteral("Gideceği Cari") : QStringLiteral("Nereye Gidecek?"),
                                         QStringLiteral("Cari seçiniz"), box);
    m_destinationField->setObjectName(QStringLiteral("destinationField"));
    m_destinationField->setValidator(
        [](const QVariant &value) { return value.isValid() ? QString() : QStringLiteral("Gideceği cariyi seçiniz"); });
    // refreshChoices also re-reads the current value, so the stored id stays in step with the
    // field when entries are replaced.
    connect(m_destinationField, &ChoiceField::chosen, this, [this](const QVariant &value) { m_destinationId = value.toLongLong(); });
    route->addWidget(m_destinationField);
    m_carrier = new TextField(QStringLiteral("Kim Götürdü?"), QStringLiteral("person"), box);
    m_carrier->setObjectName(QStringLiteral("carrierField"));
    m_carrier->setHint(QStringLiteral("Örn: Mehmet Usta"));
    route->addWidget(m_carrier);

    // 3. Description, note and photo.
    QVBoxLayout *extra = titledCard(QStringLiteral("Açıklama ve Fotoğraf"), QStringLiteral("photo_camera"), box, column);
    // The two modes differ only in the label and hint of the description field.
    m_description = newOrder ? new NoteField(QStringLiteral("İş Emri Açıklaması"), QStringLiteral("Örn: Kaynak için gönderildi"), 2, 3, box)
                             : new NoteField(QStringLiteral("Rota Açıklaması"), QStringLiteral("Örn: Boyaya gönderildi"), 2, 3, box);
    m_description->setObjectName(QStringLiteral("descriptionField"));
    extra->addWidget(m_description);
    m_note = new NoteField(QStringLiteral("Rota Notu"), QStringLiteral("Örn: Teslimde kontrol edilecek"), 2, 3, box);
    m_note->setObjectName(QStringLiteral("noteField"));
    extra->addWidget(m_note);

    // The page order here (0 drop box, 1 preview, 2 broken picture) must match the heights table
    // in showPhotoPage and the indices used by updatePhotoArea and loadPreview.
    m_photoArea = new QStackedWidget(box);
    auto *empty = new QPushButton(m_photoArea);
    empty->setObjectName(QStringLiteral("photoDropBox"));
    empty->setCursor(Qt::PointingHandCursor);
    empty->setFixedHeight(155);
    empty->setAccessibleName(QStringLiteral("Fotoğraf eklemek için dokunun"));
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setSpacing(6);
    emptyLayout->addStretch();
    auto *camera = new QLabel(empty);
    camera->setPixmap(Icons::pixmap(QStringLiteral("add_a_photo"), AppColors::darkOrange, 36, devicePixelRatioF()));
    // Clicks on the icon and the labels pass through to the button underneath, so the whole box
    // opens the picker.
    camera->setAttribute(Qt::WA_TransparentForMouseEvents);
    emptyLayout->addWidget(camera, 0, Qt::AlignHCenter);
    for (const auto &[text, role] : {std::pair{QStringLiteral("Fotoğraf eklemek için dokunun"), QStringLiteral("drop-title")},
                                     std::pair{QStringLiteral("Kamera veya galeri seçebilirsiniz"), QStringLiteral("note")}}) {
        auto *label = formLabel(text, role, empty);
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        emptyLayout->addWidget(label);
    }
    emptyLayout->addStretch();
    connect(empty, &QPushButton::clicked, this, [this] { pickPhoto(); });
    m_photoArea->addWidget(empty);

    auto *preview = new QWidget(m_photoArea);
    auto *previewLayout = new QVBoxLayout(preview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    auto *cover = new CoverImage(preview);
    cover->setObjectName(QStringLiteral("photoPreview"));
    cover->setFixedHeight(190);
    cover->setAccessibleName(QStringLiteral("Seçilen fotoğraf"));
    previewLayout->addWidget(cover);
    // A remove button on the preview clears the photo and returns the area to the drop box.
    addRemovePhotoButton(cover, QStringLiteral("removePhoto"));
    m_photoArea->addWidget(preview);

    auto *broken = new QLabel(m_photoArea);
    broken->setObjectName(QStringLiteral("photoErrorBox"));
    broken->setFixedHeight(130);
    broken->setAlignment(Qt::AlignCenter);
    broken->setPixmap(Icons::pixmap(QStringLiteral("broken_image"), AppColors::label, 40, devicePixelRatioF()));
    setStyleRole(broken, QStringLiteral("photo-missing"));
    broken->setAccessibleName(QStringLiteral("Fotoğraf gösterilemiyor"));
    // A photo that cannot be shown can still be taken off, as a shown one can.
    addRemovePhotoButton(broken, QStringLiteral("removeBrokenPhoto"));
    m_photoArea->addWidget(broken);
    extra->addWidget(m_photoArea);

    m_photoButton = new BusyButton(QStringLiteral("Fotoğraf Ekle"), QStringLiteral("add_a_photo"), BusyButton::Variant::Outlined, box);
    m_photoButton->setObjectName(QStringLiteral("photoButton"));
    connect(m_photoButton, &QPushButton::clicked, this, [this] { pickPhoto(); });
    extra->addWidget(m_photoButton);

    m_saveButton = new BusyButton(newOrder ? QStringLiteral("İş Emri Oluştur") : QStringLiteral("Rotayı Ekle"), QStringLiteral("save"),
                                  BusyButton::Variant::Filled, box);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setMinimumHeight(54);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    column->addWidget(m_saveButton);
    column->addStretch();

    // Enter in a one-line field saves, like the button.
    for (TextField *field : {m_quantity, m_carrier}) {
        if (field)
            connect(field->edit(), &QLineEdit::returnPressed, this, [this] { save(); });
    }
    m_body->addWidget(m_form);
    // Focus goes to the first required choice: the stock combo for a new order, the destination
    // combo for a route step.
    setFocusProxy(newOrder ? static_cast<QWidget *>(m_stockField->comboBox()) : m_destinationField->comboBox());
    // Brings the photo area and button label in line with m_photoPath, which setPhoto may have set
    // before the form existed.
    updatePhotoArea();
}

// Rebuilds the choice entries from the lists' current values, keeping only active records that
// have an id. After each setEntries, the stored ids are checked against what the field still
// reports, so an account or item that disappeared from the list also clears the stored id.
void WorkOrderFormPage::refreshChoices()
{
    const CariList caris = cariListProvider().peek().valueOrNull().value_or(CariList{});
    QList<ChoiceField::Entry> accounts;
    for (const CariModel &cari : caris) {
        if (cari.isActive && cari.id)
            accounts.append({QVariant::fromValue<qint64>(*cari.id), cariLabel(cari)});
    }
    m_destinationField->setEntries(accounts);
    m_destinationId = m_destinationField->currentValue().isValid()
        ? std::optional<qint64>(m_destinationField->currentValue().toLongLong())
        : std::nullopt;
    if (isNewOrder()) {
        // The first origin entry carries an invalid QVariant, which is what lets the user pick no
        // origin.
        QList<ChoiceField::Entry> originEntries{{QVariant(), QStringLiteral("Seçilmedi")}};
        originEntries.append(accounts);
        m_originField->setEntries(originEntries);
        if (!m_originField->currentValue().isValid())
            m_originId.reset();
        QList<ChoiceField::Entry> items;
        for (const StockModel &stock : stockListProvider().peek().valueOrNull().value_or(StockList{})) {
            if (stock.isActive && stock.id)
                items.append({QVariant::fromValue<qint64>(*stock.id), stockLabel(stock)});
        }
        m_stockField->setEntries(items);
        if (!m_stockField->currentValue().isValid())
            m_stockId.reset();
        return;
    }
    // In route mode the source card is rebuilt from the order. If the order holds no value, the
    // old lines stay as they are.
    if (const auto &order = workOrderDetailProvider().get(*m_workOrderId).peek().valueOrNull())
        updateSource(*order);
}

// Returns an empty string in new-order mode or when no line carries that label. The lookup matches
// the "label" property that updateSource stores on each line.
QString WorkOrderFormPage::sourceLine(const QString &label) const
{
    if (!m_sourceLines)
        return {};
    for (QWidget *line : m_sourceLines->parentWidget()->findChildren<QWidget *>(QStringLiteral("infoLine"))) {
        if (line->property("label").toString() == label)
            return line->property("value").toString();
    }
    return {};
}

// The four info lines are rebuilt on every call. The source photo widget is replaced only when the
// last step's photo path changes, so a refresh does not reload the image.
void WorkOrderFormPage::updateSource(const WorkOrderModel &order)
{
    QWidget *holder = m_sourceLines->parentWidget();
    // takeAt(0) empties the layout one item at a time. The widgets are deleted later, through
    // deleteLater, and each layout item is deleted right away.
    while (QLayoutItem *item = m_sourceLines->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const CariList caris = cariListProvider().peek().valueOrNull().value_or(CariList{});
    const QList<std::pair<QString, QString>> lines{
        {QStringLiteral("İş Emri"), order.code},
        {QStringLiteral("Ürün"), order.stockName.isEmpty() ? QStringLiteral("Stok #") + QString::number(order.stockId) : order.stockName},
        {QStringLiteral("Nereden"), cariNameById(caris, m_originId)},
        {QStringLiteral("Gönderilecek"), m_routeQuantity + QLatin1Char(' ') + order.unit},
    };
    for (const auto &[label, value] : lines) {
        auto *line = new QWidget(holder);
        line->setObjectName(QStringLiteral("infoLine"));
        line->setProperty("label", label);
        line->setProperty("value", value);
        line->setAccessibleName(label + QStringLiteral(": ") + value);
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        auto *name = formLabel(label, QStringLiteral("summary"), line);
        name->setFixedWidth(110);
        layout->addWidget(name, 0, Qt::AlignTop);
        auto *text = formLabel(value, QStringLiteral("value"), line);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(text, 1);
        m_sourceLines->addWidget(line);
    }

    const WorkOrderStepModel *last = order.lastStep();
    // Only the last step's photo is shown, and the path is empty when the order has no steps.
    const QString photo = last ? last->photoPath : QString();
    if (photo != m_sourcePhotoPath) {
        m_sourcePhotoPath = photo;
        m_sourcePhoto->setVisible(!photo.isEmpty());
        QLayout *layout = m_sourcePhoto->layout();
        while (QLayoutItem *item = layout->takeAt(0)) {
            if (item->widget())
                item->widget()->deleteLater();
            delete item;
        }
        if (!photo.isEmpty()) {
            SafeNetworkImage::Options options;
            options.imagePath = photo;
            options.height = 130;
            options.fit = SafeNetworkImage::Fit::Cover;
            options.cornerRadius = 14;
            options.placeholderIcon = QStringLiteral("image_not_supported");
            options.showRetry = true;
            auto *image = new SafeNetworkImage(options, m_sourcePhoto);
            image->setObjectName(QStringLiteral("sourcePhoto"));
            image->setAccessibleName(QStringLiteral("Son rota fotoğrafı"));
            layout->addWidget(image);
        }
    }
}

// Used for both the preview page and the broken-picture page. Clicking the button calls
// setPhoto(std::nullopt), which returns the area to the drop box.
void WorkOrderFormPage::addRemovePhotoButton(QWidget *host, const QString &objectName)
{
    // A round button at the top right corner of `host` that clears the photo.
    auto *remove = new QToolButton(host);
    remove->setObjectName(objectName);
    remove->setToolTip(QStringLiteral("Fotoğrafı kaldır"));
    remove->setAccessibleName(QStringLiteral("Fotoğrafı kaldır"));
    remove->setIcon(Icons::icon(QStringLiteral("close"), Qt::white, 20));
    remove->setIconSize(QSize(20, 20));
    remove->setFixedSize(34, 34);
    remove->setCursor(Qt::PointingHandCursor);
    setStyleRole(remove, QStringLiteral("photo-remove"));
    connect(remove, &QToolButton::clicked, this, [this] { setPhoto(std::nullopt); });
    // Moves the button to 10 px from the host's top and right edges on each resize. It returns
    // false so the host still handles its own resize.
    struct Corner : QObject
    {
        QWidget *button;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Resize)
                button->move(static_cast<QWidget *>(watched)->width() - button->width() - 10, 10);
            return false;
        }
    };
    // Parented to the host, so the filter is destroyed together with the host it watches.
    auto *corner = new Corner;
    corner->setParent(host);
    corner->button = remove;
    host->installEventFilter(corner);
}

void WorkOrderFormPage::updateQuantityLabel()
{
    // In route mode there is no quantity field, so this does nothing.
    if (!m_quantity)
        return;
    // With unit "KG" the label reads "Çıkış Miktarı (KG)".
    m_quantity->setLabel(QStringLiteral("Çıkış Miktarı (") + m_unit + QLatin1Char(')'));
}

// Passing std::nullopt removes the photo, and any path starts a new preview through
// updatePhotoArea.
void WorkOrderFormPage::setPhoto(const std::optional<QString> &path)
{
    m_photoPath = path;
    updatePhotoArea();
}

void WorkOrderFormPage::updatePhotoArea()
{
    // Does nothing before buildForm; buildForm calls this again once the area exists.
    if (!m_photoArea)
        return;
    m_photoButton->setLabel(m_photoPath ? QStringLiteral("Fotoğrafı Değiştir") : QStringLiteral("Fotoğraf Ekle"),
                            m_photoPath ? QStringLiteral("cached") : QStringLiteral("add_a_photo"));
    if (!m_photoPath) {
        showPhotoPage(0);
        return;
    }
    auto *cover = static_cast<CoverImage *>(m_photoArea->widget(1)->findChild<QWidget *>(QStringLiteral("photoPreview")));
    // Clearing the old image first keeps the previous photo from showing while the new one
    // decodes.
    cover->setImage(QImage());
    showPhotoPage(1);
    // The returned task is not awaited here: decoding continues in the background and loadPreview
    // fills in the preview when it finishes.
    loadPreview(*m_photoPath);
}

// Each height matches the fixed height of its page: drop box 155, preview 190, broken box 130. The
// index must be 0, 1 or 2.
void WorkOrderFormPage::showPhotoPage(int index)
{
    // The area is as high as what it shows: the drop box, the preview or the broken-picture box.
    static constexpr int heights[] = {155, 190, 130};
    m_photoArea->setCurrentIndex(index);
    m_photoArea->setFixedHeight(heights[index]);
}

// The path is taken by value so the coroutine keeps its own copy across the suspension.
QCoro::Task<> WorkOrderFormPage::loadPreview(QString path)
{
    QPointer<WorkOrderFormPage> self(this);
    // Decoding happens off the window's thread; only the finished preview comes back.
    const QImage image = co_await QtConcurrent::run(&decodePreview, path);
    // The result is dropped if the page was destroyed or the photo was changed or removed while
    // decoding, because a stale decode must not replace the current preview.
    if (!self || m_photoPath != path)
        co_return;
    // A file that cannot be decoded switches the area to the broken-picture page, which still
    // offers removal.
    if (image.isNull()) {
        showPhotoPage(2);
        co_return;
    }
    static_cast<CoverImage *>(m_photoArea->widget(1)->findChild<QWidget *>(QStringLiteral("photoPreview")))->setImage(image);
}

// Ignored while saving. There are three awaited steps: pick a source, pick and prepare the file,
// then confirm it. A cancel at any step ends quietly. Any exception is shown as a message, and
// only if the page still exists.
QCoro::Task<> WorkOrderFormPage::pickPhoto()
{
    if (m_saving)
        co_return;
    QPointer<WorkOrderFormPage> self(this);
    std::exception_ptr failure;
    try {
        const std::optional<PhotoSource> source = co_await showPhotoSourceSheet(this);
        if (!self || !source)
            co_return;
        const std::optional<QString> file = co_await PhotoService::instance().pickAndPrepare(*source);
        if (!self || !file)
            co_return;
        const QString title = isNewOrder() ? QStringLiteral("İş Emri Fotoğrafı") : QStringLiteral("Rota Fotoğrafı");
        const bool confirmed = co_await confirmLocalPhoto(this, *file, title);
        if (!self || !confirmed)
            co_return;
        setPhoto(*file);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self)
        showMessage(QStringLiteral("Fotoğraf seçilemedi: ") + errorDisplayText(failure));
}

// 0 stands for no id and an empty string for no photo. Stock 7, destination 3, no origin and no
// photo give "7|3|0|".
QString WorkOrderFormPage::extraFormState() const
{
    // The chosen stock item and accounts and the picked photo are kept by the screen, not its fields.
    return QStringList{QString::number(m_stockId.value_or(0)), QString::number(m_destinationId.value_or(0)),
                       QString::number(m_originId.value_or(0)), m_photoPath.value_or(QString())}
        .join(QLatin1Char('|'));
}

// m_saving is the flag that makes save and pickPhoto return early, so a second press cannot start
// a parallel request.
void WorkOrderFormPage::setSaving(bool saving)
{
    m_saving = saving;
    setSavingForm(saving);
    m_saveButton->setBusy(saving, QStringLiteral("Kaydediliyor..."));
}

void WorkOrderFormPage::showMessage(const QString &text)
{
    MessageBar::show(this, text, MessageBar::Kind::Neutral);
}

// Validates, builds the input for the current mode, awaits the action provider, then reports and
// navigates. Failures keep the form and its input so the user can retry. Each await is followed by
// a check that the page still exists.
QCoro::Task<> WorkOrderFormPage::save()
{
    if (m_saving || !m_form)
        co_return;
    const bool newOrder = isNewOrder();
    bool valid = true;
    if (newOrder) {
        // validate() is called before the && so every field runs its check and shows its own
        // error, instead of stopping at the first invalid one.
        valid = m_stockField->validate() && valid;
        valid = m_quantity->validate() && valid;
    }
    valid = m_destinationField->validate() && valid;
    if (!valid)
        co_return;
    // The validators check the fields' values, while these stored ids come from the chosen
    // handlers and refreshChoices, so they are checked as well.
    if (newOrder && !m_stockId) {
        showMessage(QStringLiteral("Lütfen stok seçiniz."));
        co_return;
    }
    if (!m_destinationId) {
        showMessage(QStringLiteral("Lütfen gideceği cariyi seçiniz."));
        co_return;
    }
    // In route mode the quantity comes from m_routeQuantity. If the last step had no received
    // quantity, that text is empty and saving stops here.
    const std::optional<double> quantity = parseUserNumber(newOrder ? m_quantity->text() : m_routeQuantity);
    if (!quantity || *quantity <= 0) {
        showMessage(QStringLiteral("Geçerli bir miktar giriniz."));
        co_return;
    }

    QPointer<WorkOrderFormPage> self(this);
    setSaving(true);
    std::exception_ptr failure;
    try {
        if (newOrder) {
            WorkOrderCreateInput input;
            input.stockId = *m_stockId;
            input.toCariId = *m_destinationId;
            input.fromCariId = m_originId;
            input.initialQuantity = *quantity;
            input.unit = m_unit;
            input.carrierName = m_carrier->text().trimmed();
            input.description = m_description->text().trimmed();
            input.note = m_note->text().trimmed();
            input.photoPath = m_photoPath;
            co_await workOrderActionProvider().createWorkOrder(std::move(input));
        } else {
            WorkOrderStepInput input;
            input.workOrderId = *m_workOrderId;
            input.toCariId = *m_destinationId;
            input.fromCariId = m_originId;
            input.sentQuantity = *quantity;
            input.carrierName = m_carrier->text().trimmed();
            const QString note = m_note->text().trimmed();
            // The step input has no description, so the description stands in when the route note
            // is empty. An empty note with "Boyaya gönderildi" as the description sends that text
            // as the note.
            input.note = note.isEmpty() ? m_description->text().trimmed() : note;
            input.photoPath = m_photoPath;
            co_await workOrderActionProvider().addStep(std::move(input));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // If the page was destroyed during the request, nothing on it is touched.
    if (!self)
        co_return;
    if (failure) {
        showMessage((newOrder ? QStringLiteral("İş emri oluşturulamadı: ") : QStringLiteral("Yeni rota eklenemedi: "))
                    + errorDisplayText(failure));
        // Saving is turned off again so the button works for a retry.
        setSaving(false);
        co_return;
    }
    if (newOrder) {
        // The server took the quantity from the stock item: show its new quantities everywhere.
        co_await stockListProvider().load();
        // The page can be destroyed during the stock reload as well, so this is checked again.
        if (!self)
            co_return;
        showMessage(QStringLiteral("İş emri oluşturuldu."));
        setSaving(false);
        markUnchanged(m_form); // saved: nothing is lost by leaving
        Navigator::go(malzeme::routes::list());
        co_return;
    }
    showMessage(QStringLiteral("Yeni rota eklendi."));
    setSaving(false);
    markUnchanged(m_form);
    // A new route step returns to its order's detail page, while a new order goes to the list.
    Navigator::go(malzeme::routes::detail(*m_workOrderId));
}

} // namespace lidora

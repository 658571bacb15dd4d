/*
 * Builds the detail screen for one work order and keeps it in step with a shared, id-keyed detail
 * provider. The body is a QStackedWidget whose pages are fixed: 0 is a spinner, 1 is the error
 * view and 2 is the order content. The content is rebuilt from scratch by the anonymous-namespace
 * card builders each time the provider reports a value. The constructor connects to the provider's
 * changed signal, and onDetailChanged picks the page. Every action is a coroutine that confirms,
 * calls workOrderActionProvider, and then invalidates or refreshes the detail, which sends control
 * back through onDetailChanged. Members such as m_order, m_scroll, m_pendingReceive,
 * m_receiveDialog and m_printing carry state between these calls.
 */
#include "features/malzeme/presentation/pages/work_order_detail_page.h"

#include "core/router/navigator.h"
#include "features/malzeme/presentation/malzeme_routes.h"
#include "core/widgets/styled_labels.h"
#include "core/widgets/section_card.h"
#include "core/widgets/info_row.h"
#include "core/widgets/pill.h"
#include "core/theme/style_role.h"
#include "core/theme/app_colors.h"
#include "core/utils/media_url.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/centered_column.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/error_view.h"
#include "core/widgets/icons.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/safe_network_image.h"
#include "core/widgets/spinner.h"
#include "core/widgets/top_bar.h"
#include "features/malzeme/presentation/providers/work_order_providers.h"
#include "features/malzeme/presentation/widgets/receive_step_dialog.h"
#include "features/malzeme/presentation/widgets/scan_to_receive.h"
#include "features/cari/presentation/providers/cari_providers.h"
#include "features/malzeme/domain/work_order_rules.h"

#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace lidora {

namespace {

// Maximum width of the centered column that buildContent passes to makeCenteredColumn; the cards
// never grow wider than this.
constexpr int kWorkOrderDetailWidth = 860;
// eventFilter adds each upward wheel delta to m_pulled while the view is at the top. With deltas
// of 120, the first two leave m_pulled at 120 and 240, and the third reaches 360, which resets it
// to 0 and calls refresh.
constexpr int kPullThreshold = 360; // three wheel notches past the top

QString productName(const WorkOrderModel &order)
{
    // An empty stock name falls back to "Stok #" plus the id, so stockId 42 shows as "Stok #42".
    // The header, the info card and the header's accessible name all use this text.
    return order.stockName.isEmpty() ? QStringLiteral("Stok #") + QString::number(order.stockId) : order.stockName;
}

QString quantityText(double value, const QString &unit)
{
    // Joins the rule-formatted number and the unit with one space, so unit "kg" gives the
    // formatted value followed by " kg". An empty unit leaves a trailing space.
    return workorder_rules::formatQuantity(value) + QLatin1Char(' ') + unit;
}

// A plain-text label with its look from the theme.
QLabel *detailLabel(const QString &text, const QString &role, QWidget *parent, bool wrap = true)
{
    // Wrapping is on by default. sectionTitle passes false to keep its title on one line, and so
    // does stepCard for its number badge.
    return roleLabel(text, role, parent, wrap);
}

QFrame *cardFrame(const QString &name, QWidget *parent, const QString &role = QStringLiteral("card"))
{
    // Every card is a named QFrame whose look comes from a style role. The role defaults to
    // "card", and stepCard passes "card-done" for received steps.
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    setStyleRole(frame, role);
    return frame;
}

Pill::Tone statusTone(const QString &status)
{
    // Only these exact lowercase status strings get a colour. Any other value, including an empty
    // string, falls through to Neutral.
    if (status == QLatin1String("active"))
        return Pill::Tone::Success;
    if (status == QLatin1String("completed"))
        return Pill::Tone::Info;
    if (status == QLatin1String("cancelled"))
        return Pill::Tone::Danger;
    return Pill::Tone::Neutral;
}

QLabel *detailIcon(const QString &name, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The pixmap is rendered at the parent's device pixel ratio, so parent must not be null; it is
    // dereferenced here.
    label->setPixmap(Icons::pixmap(name, color, size, parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

// The grey box in place of a missing photo.
QWidget *photoErrorBox(QWidget *parent, int width, int height)
{
    auto *box = new QLabel(parent);
    box->setObjectName(QStringLiteral("photoErrorBox"));
    box->setFixedSize(width, height);
    box->setAlignment(Qt::AlignCenter);
    // The placeholder is drawn at the parent's pixel ratio, so parent must be non-null. The box is
    // a fixed-size QLabel that stands exactly where the 86×86 photo would go.
    box->setPixmap(Icons::pixmap(QStringLiteral("image_not_supported"), AppColors::label, 30, parent->devicePixelRatioF()));
    setStyleRole(box, QStringLiteral("photo-missing"));
    box->setAccessibleName(QStringLiteral("Görsel bulunmuyor"));
    return box;
}

// Header: the stock photo, the order code, the product and the status pill.
QWidget *headerCard(const WorkOrderModel &order, QWidget *parent)
{
    auto *card = cardFrame(QStringLiteral("headerCard"), parent);
    auto *layout = new QHBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    // An empty photoUrl gets the static grey box. Any other URL goes to SafeNetworkImage with
    // retry turned off, unlike the step photos. The header uses order.photoUrl as given, while the
    // step photos are passed through MediaUrl::resolve first.
    if (order.photoUrl.isEmpty()) {
        layout->addWidget(photoErrorBox(card, 86, 86), 0, Qt::AlignTop);
    } else {
        SafeNetworkImage::Options options;
        options.imagePath = order.photoUrl;
        options.width = 86;
        options.height = 86;
        options.fit = SafeNetworkImage::Fit::Cover;
        options.cornerRadius = 16;
        options.placeholderIcon = QStringLiteral("image_not_supported");
        options.showRetry = false;
        auto *photo = new SafeNetworkImage(options, card);
        photo->setFixedSize(86, 86);
        photo->setAccessibleName(QStringLiteral("Stok fotoğrafı"));
        layout->addWidget(photo, 0, Qt::AlignTop);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto *code = detailLabel(order.code, QString(), card);
    code->setObjectName(QStringLiteral("orderCode"));
    code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *name = detailLabel(productName(order), QStringLiteral("lead"), card);
    name->setObjectName(QStringLiteral("productName"));
    // Caps the product name at two lines plus 6 px, and anything longer is clipped. For example, a
    // line spacing of 20 px gives a maximum height of 46 px.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 6);
    auto *status = new Pill(order.statusLabel(), statusTone(order.status), card);
    status->setStrongText(true); // the status colours of the list's cards
    status->setObjectName(QStringLiteral("orderStatus"));
    texts->addWidget(code);
    texts->addWidget(name);
    texts->addWidget(status, 0, Qt::AlignLeft);
    texts->addStretch();
    // Stretch factor 1 lets the text column take all the width left beside the fixed 86 px photo.
    layout->addLayout(texts, 1);
    // Screen readers hear the card as one phrase, for example the code, the product and the status
    // label joined by ", ".
    card->setAccessibleName(order.code + QStringLiteral(", ") + productName(order) + QStringLiteral(", ") + order.statusLabel());
    return card;
}

QWidget *infoCard(const WorkOrderModel &order, QWidget *parent)
{
    auto *card = cardFrame(QStringLiteral("infoCard"), parent);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(10);
    layout->addWidget(detailLabel(QStringLiteral("Ürün Bilgileri"), QStringLiteral("card-title"), card));
    // Rows appear in this list order. Each row has a 110 px label column so the values line up
    // down the card.
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("İş Emri"), order.code},
        {QStringLiteral("Ürün"), productName(order)},
        {QStringLiteral("Stok Kodu"), orDash(order.stockCode)},
        {QStringLiteral("Barkod"), orDash(order.barcode)},
        {QStringLiteral("İlk Miktar"), quantityText(order.initialQuantity, order.unit)},
        {QStringLiteral("Şu An"), order.currentCariText()},
        {QStringLiteral("Açıklama"), orDash(order.description)},
    };
    // Each pair is unpacked with a structured binding, and every InfoRow is parented to the card.
    for (const auto &[label, value] : rows)
        layout->addWidget(new InfoRow(label, value, 110, card));
    card->setAccessibleName(QStringLiteral("Ürün Bilgileri"));
    return card;
}

QWidget *sectionTitle(int stepCount, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 6, 4, 0);
    layout->setSpacing(10);
    layout->addWidget(detailLabel(QStringLiteral("Rota Hareketleri"), QStringLiteral("section-title"), row, false));
    // The count shows whatever number the caller passes. buildContent passes the size of
    // order.steps.
    auto *count = new Pill(QString::number(stepCount), Pill::Tone::Accent, row);
    count->setObjectName(QStringLiteral("stepCount"));
    count->setAccessibleName(QString::number(stepCount) + QStringLiteral(" rota hareketi"));
    layout->addWidget(count);
    layout->addStretch();
    return row;
}

QWidget *emptyRouteBox(QWidget *parent)
{
    auto *box = cardFrame(QStringLiteral("emptyRouteBox"), parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(18, 24, 18, 24);
    layout->setSpacing(8);
    // The icon is the only visual content besides the text, and it is centered above it.
    layout->addWidget(detailIcon(QStringLiteral("alt_route"), AppColors::hint, 36, box), 0, Qt::AlignCenter);
    auto *text = detailLabel(QStringLiteral("Henüz rota hareketi yok."), QStringLiteral("body-strong"), box);
    text->setObjectName(QStringLiteral("emptyRouteText"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    // The accessible name reuses the label's text, so the two cannot drift apart.
    box->setAccessibleName(text->text());
    return box;
}

// One route step: number, where from and where to, status, quantities, carrier, times, note, photo,
// and "Teslim Al" while it may be received.
QWidget *stepCard(const WorkOrderModel &order, const WorkOrderStepModel &step, QWidget *parent,
                  const std::function<void()> &onReceive, const std::function<void(BusyButton *)> &onDispatch)
{
    // This one flag picks the card's style role, the status pill, the green and red emphasis on
    // the quantities, and the accessible suffix.
    const bool received = workorder_rules::stepReceived(step);
    auto *card = cardFrame(QStringLiteral("stepCard"), parent, received ? QStringLiteral("card-done") : QStringLiteral("card"));
    // Stores the step number as a Qt dynamic property on the card frame.
    card->setProperty("stepNo", step.stepNo);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(8);

    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    auto *badge = detailLabel(QString::number(step.stepNo), QString(), card, false);
    // The badge is a fixed 32×32 square that does not wrap, so numbers stay centered whatever
    // their width.
    badge->setFixedSize(32, 32);
    badge->setAlignment(Qt::AlignCenter);
    setStyleRole(badge, QStringLiteral("number-badge"));
    head->addWidget(badge, 0, Qt::AlignTop);
    // The route reads from the sender to the receiver, each shown through
    // workorder_rules::cariText and joined by an arrow.
    const QString route = workorder_rules::cariText(step.fromCariCode, step.fromCariName) + QStringLiteral(" → ")
        + workorder_rules::cariText(step.toCariCode, step.toCariName);
    auto *routeLabel = detailLabel(route, QStringLiteral("tile-title"), card);
    routeLabel->setObjectName(QStringLiteral("stepRoute"));
    head->addWidget(routeLabel, 1);
    auto *status = received ? new Pill(QStringLiteral("Teslim Alındı"), Pill::Tone::Success, card)
                            : new Pill(QStringLiteral("Yolda"), Pill::Tone::Warning, card);
    status->setObjectName(QStringLiteral("stepStatus"));
    head->addWidget(status, 0, Qt::AlignTop);
    layout->addLayout(head);

    const QString unit = order.unit;
    // receivedQuantity is optional. When it has no value, the row shows "-".
    const QString receivedText = step.receivedQuantity ? quantityText(*step.receivedQuantity, unit) : QStringLiteral("-");
    // Waste is shown only for a received step. A step on the way shows "-" even when wasteQuantity
    // holds a number.
    QString wasteText = QStringLiteral("-");
    if (received)
        wasteText = quantityText(step.wasteQuantity, unit);
    constexpr int labelWidth = 70;
    layout->addWidget(new InfoRow(QStringLiteral("Giden"), quantityText(step.sentQuantity, unit), labelWidth, card));
    auto *receivedRow = new InfoRow(QStringLiteral("Gelen"), receivedText, labelWidth, card);
    auto *wasteRow = new InfoRow(QStringLiteral("Fire"), wasteText, labelWidth, card);
    // Emphasis is applied only to received steps. Received is always green; waste above zero is
    // red with a warning icon, and zero or below is green with a check.
    if (received) {
        receivedRow->setEmphasis(InfoRow::Emphasis::Success);
        if (step.wasteQuantity > 0)
            wasteRow->setEmphasis(InfoRow::Emphasis::Danger, QStringLiteral("warning"));
        else
            wasteRow->setEmphasis(InfoRow::Emphasis::Success, QStringLiteral("check_circle"));
    }
    layout->addWidget(receivedRow);
    layout->addWidget(wasteRow);
    layout->addWidget(new InfoRow(QStringLiteral("Taşıyan"), orDash(step.carrierName), labelWidth, card));
    layout->addWidget(new InfoRow(QStringLiteral("Çıkış"), workorder_rules::dateText(step.sentAt), labelWidth, card));
    layout->addWidget(new InfoRow(QStringLiteral("Geliş"), workorder_rules::dateText(step.receivedAt), labelWidth, card));
    layout->addWidget(new InfoRow(QStringLiteral("Not"), orDash(step.note), labelWidth, card));

    // Uses an if-with-initializer, so the photo block exists only when the resolved URL is
    // non-empty. Unlike the header photo, this one offers a retry.
    if (const QString photo = MediaUrl::resolve(step.photoPath); !photo.isEmpty()) {
        SafeNetworkImage::Options options;
        options.imagePath = photo;
        options.height = 170;
        options.fit = SafeNetworkImage::Fit::Cover;
        options.cornerRadius = 14;
        options.placeholderIcon = QStringLiteral("image_not_supported");
        options.showRetry = true;
        auto *image = new SafeNetworkImage(options, card);
        image->setObjectName(QStringLiteral("stepPhoto"));
        image->setAccessibleName(QString::number(step.stepNo) + QStringLiteral(". rota fotoğrafı"));
        layout->addSpacing(4);
        layout->addWidget(image);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // The dispatch-note button appears only while the rules say the step is on the way. It hands
    // itself to onDispatch so the print coroutine can show it as busy.
    if (workorder_rules::stepOnTheWay(order, step)) {
        auto *dispatch = new BusyButton(QStringLiteral("Sevk İrsaliyesi"), QStringLiteral("local_shipping"),
                                        BusyButton::Variant::Outlined, card);
        dispatch->setObjectName(QStringLiteral("dispatchNoteButton"));
        dispatch->setAccessibleDescription(QString::number(step.stepNo) + QStringLiteral(". rota için sevk irsaliyesi (PDF)"));
        // The card is the connection's context, so the connection dies when showOrder discards the
        // old content.
        QObject::connect(dispatch, &QPushButton::clicked, card, [dispatch, onDispatch] { onDispatch(dispatch); });
        buttons->addWidget(dispatch, 1);
    }
    if (workorder_rules::canReceive(order, step)) {
        auto *receive = new BusyButton(QStringLiteral("Teslim Al"), QStringLiteral("inventory"), BusyButton::Variant::Filled, card);
        receive->setObjectName(QStringLiteral("receiveButton"));
        // The receive button is wired straight to onReceive. buildContent makes that callback open
        // the dialog for this step's copy.
        QObject::connect(receive, &QPushButton::clicked, card, onReceive);
        buttons->addWidget(receive, 1);
    }
    // The buttons layout was created without a parent and is owned only once addLayout adopts it.
    // When neither button was added it would leak, so it is deleted here.
    if (buttons->count() > 0) {
        layout->addSpacing(4);
        layout->addLayout(buttons);
    } else {
        delete buttons;
    }

    // The accessible name combines the step number, the route and the same status word as the
    // pill.
    card->setAccessibleName(QString::number(step.stepNo) + QStringLiteral(". rota: ") + route + QStringLiteral(", ")
                            + (received ? QStringLiteral("Teslim Alındı") : QStringLiteral("Yolda")));
    return card;
}

} // namespace

// A non-empty receiveStepNo is kept in m_pendingReceive until an order has loaded; see
// openPendingReceipt. The dispatch-note service is built from the cari API service provider.
WorkOrderDetailPage::WorkOrderDetailPage(qint64 workOrderId, std::optional<qint64> receiveStepNo, QWidget *parent)
    : Page(parent)
    , m_workOrderId(workOrderId)
    , m_pendingReceive(receiveStepNo)
    , m_dispatchNotes(cariApiServiceProvider())
{
    TopBar *bar = setupTopBar(QStringLiteral("İş Emri Detayı"));
    m_refreshButton = bar->addAction(QStringLiteral("refresh"), QStringLiteral("Yenile"));
    m_refreshButton->setObjectName(QStringLiteral("refreshButton"));
    connect(m_refreshButton, &QToolButton::clicked, this, &WorkOrderDetailPage::refresh);
    // QKeySequence::Refresh is the platform's standard refresh key. It runs the same slot as the
    // toolbar button.
    auto *f5 = new QShortcut(QKeySequence::Refresh, this);
    connect(f5, &QShortcut::activated, this, &WorkOrderDetailPage::refresh);

    // The page order in this stack is fixed. onDetailChanged, showOrder, bodyState and errorText
    // all rely on 0 being loading, 1 being error and 2 being content.
    m_body = new QStackedWidget(this);
    auto *loading = new QWidget(m_body);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch();
    auto *spinner = new Spinner(36, AppColors::navy, loading);
    spinner->setAccessibleName(QStringLiteral("Yükleniyor"));
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    loadingLayout->addStretch();
    m_body->addWidget(loading);

    m_errorView = new ErrorView(QStringLiteral("İş emri yüklenemedi"), m_body);
    connect(m_errorView, &ErrorView::retryRequested, this, &WorkOrderDetailPage::retry);
    m_body->addWidget(m_errorView);
    contentLayout()->addWidget(m_body, 1);

    // The watch is connected before the first call, so a state the provider already holds is shown
    // at once and later changes arrive by signal. If a value is already there, the content is
    // built inside the constructor.
    watch();
    onDetailChanged();
}

AsyncProvider<WorkOrderModel> &WorkOrderDetailPage::detail() const
{
    // The provider is looked up by id on every call rather than cached in a member.
    return workOrderDetailProvider().get(m_workOrderId);
}

void WorkOrderDetailPage::watch()
{
    // A valid m_watch blocks a second connection. watch runs both from the constructor and again
    // after a failed delete.
    if (!m_watch)
        m_watch = connect(&detail(), &StateNode::changed, this, &WorkOrderDetailPage::onDetailChanged);
}

void WorkOrderDetailPage::stopWatching()
{
    // Resetting m_watch to an empty connection is what lets a later watch() connect again.
    disconnect(m_watch);
    m_watch = {};
}

void WorkOrderDetailPage::onDetailChanged()
{
    // Loading is checked first, so a reload shows the spinner even while an older value or error
    // is still held.
    const AsyncValue<WorkOrderModel> &state = detail().value();
    if (state.isLoading()) {
        m_body->setCurrentIndex(0);
        return;
    }
    if (state.hasError()) {
        // Clearing m_order makes every action guarded by it do nothing while the error page is up.
        m_order.reset();
        m_errorView->setMessage(workorder_rules::errorMessage(state.error()));
        m_body->setCurrentIndex(1);
        return;
    }
    // Each value, including one reached after an invalidate, rebuilds the whole content through
    // showOrder.
    showOrder(state.value());
    // After this turn of the event loop: the screen is on the router's stack by then, so the dialog
    // finds its window.
    if (m_pendingReceive)
        QMetaObject::invokeMethod(this, &WorkOrderDetailPage::openPendingReceipt, Qt::QueuedConnection);
}

void WorkOrderDetailPage::openPendingReceipt()
{
    // Opened from a scanned dispatch note: once the order is here, open that step's receipt, or say
    // why it cannot be received (it may have been received since the code was checked).
    if (!m_pendingReceive || !m_order)
        return;
    // The pending step is taken and cleared before any check. The attempt therefore happens only
    // once, even when the detail reloads again. stepOf's result is dereferenced only after refusal
    // has returned an empty reason.
    const qint64 stepNo = *m_pendingReceive;
    m_pendingReceive.reset();
    if (const QString why = ScanToReceive::refusal(*m_order, stepNo); !why.isEmpty()) {
        showError(why);
        return;
    }
    openReceiveDialog(*ScanToReceive::stepOf(*m_order, stepNo));
}

QCoro::Task<> WorkOrderDetailPage::printDispatchNote(WorkOrderStepModel step, BusyButton *button)
{
    // m_printing lets only one dispatch note be built at a time. A second click while one is being
    // built does nothing.
    if (!m_order || m_printing)
        co_return;
    // The page and the button may both be destroyed while the coroutine is suspended, and a
    // content rebuild deletes the button. Both are therefore tracked with QPointer and checked
    // after the await.
    QPointer<WorkOrderDetailPage> self(this);
    QPointer<BusyButton> busy(button);
    m_printing = true;
    if (busy)
        busy->setBusy(true, QStringLiteral("Hazırlanıyor..."));
    // The order is copied, so the save works on a snapshot even if a reload replaces m_order
    // during the await.
    const WorkOrderModel order = *m_order;
    std::optional<QString> path;
    std::exception_ptr failure;
    // Any exception is stored rather than handled in the catch, so reporting it can wait until the
    // page is known to still exist.
    try {
        path = co_await m_dispatchNotes.save(order, step);
    } catch (...) {
        failure = std::current_exception();
    }
    // If the page is gone, the coroutine returns without touching any member, including
    // m_printing.
    if (!self)
        co_return;
    m_printing = false;
    if (busy)
        busy->setBusy(false);
    // A failure shows an error and a returned path shows success. When there is no failure and no
    // path, nothing is shown.
    if (failure)
        showError(QStringLiteral("Sevk irsaliyesi oluşturulamadı: ") + workorder_rules::errorMessage(failure));
    else if (path)
        showSuccess(QStringLiteral("Sevk irsaliyesi kaydedildi: ") + *path);
}

void WorkOrderDetailPage::showOrder(const WorkOrderModel &order)
{
    // m_order is updated before rebuilding, so actions triggered afterwards see the new order.
    m_order = order;
    // The position is read from the old scroll area before buildContent replaces m_scroll.
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    QWidget *content = buildContent(order);
    // Page 2 holds the previous content. It is removed and deleted later, so events already queued
    // for its widgets can still finish. The new content then takes index 2.
    if (m_body->count() > 2) {
        QWidget *old = m_body->widget(2);
        m_body->removeWidget(old);
        old->deleteLater();
    }
    m_body->addWidget(content);
    m_body->setCurrentIndex(2);
    // Keep the reader's place across reloads.
    QMetaObject::invokeMethod(this, [scroll = QPointer<QScrollArea>(m_scroll), scrolled] {
        // This runs queued, after the new content has been laid out. The QPointer skips it if that
        // scroll area is replaced first. QScrollBar clamps the value, so a saved 900 on a
        // now-shorter page stops at the new maximum.
        if (scroll)
            scroll->verticalScrollBar()->setValue(scrolled);
    }, Qt::QueuedConnection);
}

QWidget *WorkOrderDetailPage::buildContent(const WorkOrderModel &order)
{
    const CenteredColumn frame = makeCenteredColumn(m_body, kWorkOrderDetailWidth, QMargins(16, 12, 16, 28), 12);
    // m_scroll now points at the new scroll area. The event filter and the next showOrder both use
    // it.
    m_scroll = frame.scroll;
    m_scroll->setObjectName(QStringLiteral("detailScroll"));
    // Wheel events reach the viewport, not the scroll area, so the pull-to-refresh filter is
    // installed there.
    m_scroll->viewport()->installEventFilter(this);
    QVBoxLayout *column = frame.layout;
    column->addWidget(headerCard(order, frame.box));
    column->addWidget(infoCard(order, frame.box));
    column->addWidget(sectionTitle(static_cast<int>(order.steps.size()), frame.box));
    // Cards are listed in the order sortedSteps returns. An empty result shows the "no route" box
    // instead.
    const QList<WorkOrderStepModel> steps = workorder_rules::sortedSteps(order);
    if (steps.isEmpty())
        column->addWidget(emptyRouteBox(frame.box));
    // The callbacks live in the step cards and capture the page through a QPointer, so a late
    // click after the page is gone does nothing. Each callback captures its step by value.
    QPointer<WorkOrderDetailPage> self(this);
    for (const WorkOrderStepModel &step : steps) {
        column->addWidget(stepCard(
            order, step, frame.box,
            [self, step] {
                if (self)
                    self->openReceiveDialog(step);
            },
            [self, step](BusyButton *button) {
                if (self)
                    self->printDispatchNote(step, button);
            }));
    }
    column->addSpacing(6);
    column->addWidget(buildActions(order, frame.box));
    column->addStretch();
    // The returned scroll area is the widget that showOrder puts at stack index 2.
    return m_scroll;
}

QWidget *WorkOrderDetailPage::buildActions(const WorkOrderModel &order, QWidget *parent)
{
    auto *area = new QWidget(parent);
    area->setObjectName(QStringLiteral("actionArea"));
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // New route, complete and cancel exist only for an active order. Delete is added for every
    // order.
    if (workorder_rules::isActive(order)) {
        // The same rule enables both "Yeni Rota Ekle" and "İşi Tamamla". confirmComplete checks it
        // again before acting.
        const bool allowed = workorder_rules::canAddNewRoute(order);
        auto *newRoute = new BusyButton(QStringLiteral("Yeni Rota Ekle"), QStringLiteral("add_road"), BusyButton::Variant::Filled, area);
        newRoute->setObjectName(QStringLiteral("newRouteButton"));
        newRoute->setEnabled(allowed);
        // The lambda drops the returned coroutine task, so pushNewRoute runs on its own.
        connect(newRoute, &QPushButton::clicked, this, [this] { pushNewRoute(); });
        layout->addWidget(newRoute);
        // The reason label appears only when the button is disabled and the rules give a non-empty
        // text. It also becomes the button's accessible description.
        if (const QString reason = workorder_rules::newRouteDisabledText(order); !allowed && !reason.isEmpty()) {
            auto *box = detailLabel(reason, QStringLiteral("refusal"), area);
            box->setObjectName(QStringLiteral("disabledReason"));
            box->setAlignment(Qt::AlignCenter);
            box->setAccessibleName(reason);
            newRoute->setAccessibleDescription(reason);
            layout->addWidget(box);
        }
        auto *complete = new BusyButton(QStringLiteral("İşi Tamamla"), QStringLiteral("task_alt"), BusyButton::Variant::Filled, area);
        complete->setObjectName(QStringLiteral("completeButton"));
        // Green only while it can be pressed: a disabled button keeps the theme's grey.
        if (allowed)
            complete->setColors(AppColors::success, Qt::white);
        // Enabled state follows the same rule as the new-route button.
        complete->setEnabled(allowed);
        connect(complete, &QPushButton::clicked, this, [this] { confirmComplete(); });
        layout->addWidget(complete);
        auto *cancel = new BusyButton(QStringLiteral("İptal Et"), QStringLiteral("block"), BusyButton::Variant::Outlined, area);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        connect(cancel, &QPushButton::clicked, this, [this] { confirmCancel(); });
        layout->addWidget(cancel);
    }
    auto *remove = new BusyButton(QStringLiteral("İş Emrini Sil"), QStringLiteral("delete_outline"), BusyButton::Variant::Outlined, area);
    remove->setObjectName(QStringLiteral("deleteButton"));
    // A white fill with error-coloured text and border marks deletion as destructive even while it
    // is enabled.
    remove->setColors(Qt::white, AppColors::error, AppColors::error);
    connect(remove, &QPushButton::clicked, this, [this] { confirmDelete(); });
    layout->addWidget(remove);
    return area;
}

ReceiveStepDialog *WorkOrderDetailPage::receiveDialog() const
{
    // QPointer::data returns null once the dialog has been destroyed, which happens after it
    // finishes.
    return m_receiveDialog.data();
}

QString WorkOrderDetailPage::bodyState() const
{
    // Any index above 1 counts as the order page.
    switch (m_body->currentIndex()) {
    case 0:
        return QStringLiteral("loading");
    case 1:
        return QStringLiteral("error");
    default:
        return QStringLiteral("order");
    }
}

QString WorkOrderDetailPage::errorText() const
{
    // The message is returned only while the error page is shown. The error view may still hold an
    // older text after the page changes.
    return m_body->currentIndex() == 1 ? m_errorView->message() : QString();
}

void WorkOrderDetailPage::refresh()
{
    // Both the action provider and the local detail are told to refresh. onDetailChanged then
    // shows whatever state the provider reports.
    workOrderActionProvider().refreshDetail(m_workOrderId);
    detail().invalidate();
}

void WorkOrderDetailPage::retry()
{
    // One request: a reload the user asked for is not retried by itself.
    detail().reloadOnce();
}

void WorkOrderDetailPage::showSuccess(const QString &text)
{
    // The bar is shown on this page; showError below differs only in its kind.
    MessageBar::show(this, text, MessageBar::Kind::Success);
}

void WorkOrderDetailPage::showError(const QString &text)
{
    MessageBar::show(this, text, MessageBar::Kind::Error);
}

QCoro::Task<> WorkOrderDetailPage::pushNewRoute()
{
    // The add-route rule is checked again because this method is public and can run without the
    // button's enabled state.
    if (!m_order || !m_order->id || !workorder_rules::canAddNewRoute(*m_order))
        co_return;
    co_await Navigator::push(malzeme::routes::newStep(*m_order->id));
}

QCoro::Task<> WorkOrderDetailPage::openReceiveDialog(WorkOrderStepModel step)
{
    // Missing ids are reported to the user; a dialog that is already open is skipped silently just
    // below.
    if (!m_order || !m_order->id || !step.id) {
        showError(QStringLiteral("İş emri veya rota bilgisi bulunamadı."));
        co_return;
    }
    // Only one receive dialog can be open at a time. A second request, for example a scan during
    // an open dialog, is ignored.
    if (m_receiveDialog)
        co_return;
    QPointer<WorkOrderDetailPage> self(this);
    const qint64 orderId = *m_order->id;
    const qint64 stepId = *step.id;
    // The dialog submits through this callback. If the page is gone, a coroutine lambda is invoked
    // at once to return a task that yields false.
    auto *dialog = new ReceiveStepDialog(
        step.stepNo, step.sentQuantity, m_order->unit,
        [self, orderId, stepId](double received, double waste, QString note) -> QCoro::Task<bool> {
            if (!self)
                return []() -> QCoro::Task<bool> { co_return false; }();
            return self->submitReceipt(orderId, stepId, received, waste, std::move(note));
        },
        // Parented to the window, not the screen: the screen's Escape (back) must not reach the dialog.
        window());
    // m_receiveDialog is what receiveDialog() exposes and what the single-dialog check above
    // relies on.
    m_receiveDialog = dialog;
    dialog->open();
    // The answer arrives through a queued connection whose context is the dialog: keep it alive until then.
    const int result = co_await qCoro(dialog, &QDialog::finished);
    // Deletion is deferred until after the finished signal, as the comment above requires.
    dialog->deleteLater();
    // Only an accepted dialog reloads and reports success. A rejected dialog, or a page that
    // closed meanwhile, ends here.
    if (!self || result != QDialog::Accepted)
        co_return;
    refresh();
    showSuccess(QStringLiteral("Teslim alma kaydedildi."));
}

QCoro::Task<bool> WorkOrderDetailPage::submitReceipt(qint64 orderId, qint64 stepId, double received, double waste, QString note)
{
    // Errors are shown by the page, so the dialog only receives true on success and false on
    // failure.
    QPointer<WorkOrderDetailPage> self(this);
    WorkOrderReceiveInput input;
    input.workOrderId = orderId;
    input.stepId = stepId;
    input.receivedQuantity = received;
    input.wasteQuantity = waste;
    input.note = std::move(note);
    std::exception_ptr failure;
    try {
        co_await workOrderActionProvider().receiveStep(std::move(input));
    } catch (...) {
        failure = std::current_exception();
    }
    // showError is a member, so it runs only when the page still exists. The result is returned
    // either way.
    if (failure && self)
        showError(workorder_rules::errorMessage(failure));
    co_return !failure;
}

QCoro::Task<> WorkOrderDetailPage::confirmComplete()
{
    if (!m_order)
        co_return;
    // Completion uses the same gate as adding a route, and its refusal text is shown as an error.
    if (!workorder_rules::canAddNewRoute(*m_order)) {
        showError(workorder_rules::newRouteDisabledText(*m_order));
        co_return;
    }
    co_await runStateChange(true);
}

QCoro::Task<> WorkOrderDetailPage::confirmCancel()
{
    // Cancelling is allowed only for an active order; anything else returns without a message.
    if (!m_order || !workorder_rules::isActive(*m_order))
        co_return;
    co_await runStateChange(false);
}

QCoro::Task<> WorkOrderDetailPage::runStateChange(bool complete)
{
    QPointer<WorkOrderDetailPage> self(this);
    // A named value: GCC 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmOptions question;
    // The flag selects only the dialog wording here, and further down the provider call and the
    // success text.
    if (complete) {
        question.title = QStringLiteral("İş emri tamamlansın mı?");
        question.text = QStringLiteral("Son teslim alınan miktar stoğa geri eklenecek ve iş emri tamamlandı olarak işaretlenecek.");
        question.confirmLabel = QStringLiteral("Tamamla");
        question.confirmIcon = QStringLiteral("task_alt");
    } else {
        question.title = QStringLiteral("İş emri iptal edilsin mi?");
        question.text = QStringLiteral("İş emri iptal edildi olarak işaretlenecek.");
        question.confirmLabel = QStringLiteral("İptal Et");
        question.confirmIcon = QStringLiteral("block");
    }
    const bool confirmed = co_await confirmDialog(this, question);
    // m_order is checked again because the order may have reloaded or failed while the dialog was
    // open.
    if (!self || !confirmed || !m_order || !m_order->id)
        co_return;
    // The id is copied before the await, so the call does not depend on m_order staying set.
    const qint64 id = *m_order->id;
    std::exception_ptr failure;
    try {
        if (complete)
            co_await workOrderActionProvider().completeWorkOrder(id);
        else
            co_await workOrderActionProvider().cancelWorkOrder(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        showError(workorder_rules::errorMessage(failure));
        co_return;
    }
    // Invalidating the detail makes the provider report the new state, which rebuilds the buttons
    // for it.
    detail().invalidate();
    showSuccess(complete ? QStringLiteral("İş emri tamamlandı.") : QStringLiteral("İş emri iptal edildi."));
}

QCoro::Task<> WorkOrderDetailPage::confirmDelete()
{
    if (!m_order)
        co_return;
    QPointer<WorkOrderDetailPage> self(this);
    ConfirmOptions question;
    question.title = QStringLiteral("İş emri silinsin mi?");
    question.text = QStringLiteral("Bu iş emri ve tüm rota hareketleri silinecek. Aktif iş emri ise son miktar stoğa geri eklenecek.");
    question.confirmLabel = QStringLiteral("Sil");
    question.confirmIcon = QStringLiteral("delete_outline");
    // Marking the dialog destructive sets it apart from the complete and cancel questions.
    question.destructive = true;
    const bool confirmed = co_await confirmDialog(this, question);
    if (!self || !confirmed || !m_order || !m_order->id)
        co_return;
    const qint64 id = *m_order->id;
    // A deleted order has nothing left to show: stop watching its detail before the deletion
    // invalidates it, so it is not fetched again (and its 404 not retried).
    stopWatching();
    // From here the detail signal is disconnected, so the page ignores provider changes until the
    // call returns.
    std::exception_ptr failure;
    try {
        co_await workOrderActionProvider().deleteWorkOrder(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // After a failed delete the page watches the detail again, so later reloads reach it.
        watch();
        showError(workorder_rules::errorMessage(failure));
        co_return;
    }
    showSuccess(QStringLiteral("İş emri silindi."));
    // After success the app goes straight to the list instead of waiting for the detail to change.
    Navigator::go(malzeme::routes::list());
}

bool WorkOrderDetailPage::eventFilter(QObject *watched, QEvent *event)
{
    // Pull to refresh: turning the wheel up while already at the top.
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const int delta = wheel->angleDelta().y();
        // Only upward turns while the scroll bar is at its minimum count. The event is then
        // consumed, so the view does not also scroll.
        if (delta > 0 && m_scroll->verticalScrollBar()->value() == m_scroll->verticalScrollBar()->minimum()) {
            m_pulled += delta;
            if (m_pulled >= kPullThreshold) {
                m_pulled = 0;
                refresh();
            }
            return true;
        }
        // Any other wheel event, such as a downward turn or one away from the top, starts the
        // count from zero.
        m_pulled = 0;
    }
    // Events that are not wheel events on the viewport go on to Page's own handling.
    return Page::eventFilter(watched, event);
}

} // namespace lidora

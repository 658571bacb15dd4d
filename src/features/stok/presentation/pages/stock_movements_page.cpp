/*
 * Shows one stock item's movements: a header card read from the shared stock list, three buttons
 * to record an entry, issue or count, and a LoadStateStack that switches between loading, error,
 * empty and the card list. Both refresh methods are connected to the changed signal of their
 * provider, so the screen redraws whenever the movement list or the stock list changes. Recording
 * and deleting go through runScreenAction with a busy callback. The action service then
 * invalidates this item's movements and reloads the stock list, which redraws the list and the
 * header quantity.
 */
#include "features/stok/presentation/pages/stock_movements_page.h"

#include "core/network/errors.h"
#include "core/screens/load_state_stack.h"
#include "core/screens/screen_action.h"
#include "core/utils/json.h"
#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/card_list_view.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/top_bar.h"
#include "core/widgets/page.h"
#include "features/stok/presentation/providers/stock_movement_providers.h"
#include "features/stok/presentation/providers/stock_providers.h"
#include "features/stok/presentation/widgets/stock_movement_dialog.h"
#include "features/stok/presentation/widgets/stock_movement_list.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QFrame>
#include <QVBoxLayout>

namespace lidora {

namespace {

// Upper width of the content column.
constexpr int kMovementsWidth = 860;

} // namespace

StockMovementsPage::StockMovementsPage(qint64 stockId, QWidget *parent)
    : Page(parent)
    , m_stockId(stockId)
    , m_model(new StockMovementListModel(this))
{
    TopBar *bar = setupTopBar(QStringLiteral("Stok Hareketleri"));
    bar->setBackVisible(true);

    auto *column = new QWidget(this);
    column->setMaximumWidth(kMovementsWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);

    layout->addWidget(buildItemHeader(column));

    auto *buttons = new QGridLayout;
    buttons->setSpacing(12);
    // One row per movement type: object name, label, icon, button variant and the type code. The
    // type code is the key in m_typeButtons and the value passed to the dialog.
    const struct
    {
        const char *name;
        QString label;
        QString icon;
        BusyButton::Variant variant;
        QString type;
    } kinds[] = {
        {"entryButton", QStringLiteral("Stok Giriş"), QStringLiteral("add"), BusyButton::Variant::Filled, QStringLiteral("in")},
        {"issueButton", QStringLiteral("Stok Çıkış"), QStringLiteral("remove"), BusyButton::Variant::Outlined, QStringLiteral("out")},
        {"countButton", QStringLiteral("Sayım / Düzeltme"), QStringLiteral("checklist"), BusyButton::Variant::Outlined,
         QStringLiteral("adjustment")},
    };
    for (const auto &kind : kinds) {
        auto *button = new BusyButton(kind.label, kind.icon, kind.variant, column);
        button->setObjectName(QLatin1String(kind.name));
        // The type is captured by value, so each button opens the dialog for its own type.
        connect(button, &QPushButton::clicked, this, [this, type = kind.type] { openMovementDialog(type); });
        m_typeButtons.insert(kind.type, button);
    }
    // Entry and issue share the first row; the count spans both columns of the second row.
    buttons->addWidget(m_typeButtons.value(QStringLiteral("in")), 0, 0);
    buttons->addWidget(m_typeButtons.value(QStringLiteral("out")), 0, 1);
    buttons->addWidget(m_typeButtons.value(QStringLiteral("adjustment")), 1, 0, 1, 2);
    layout->addLayout(buttons);

    m_body = new LoadStateStack(column);
    m_body->messageLabel()->setObjectName(QStringLiteral("movementsMessage"));
    // Retry reloads only this item's movement list.
    connect(m_body, &LoadStateStack::retryRequested, this,
            [this] { stockMovementListProvider().get(m_stockId).reloadOnce(); });

    m_listArea = new QWidget(m_body);
    auto *listLayout = new QVBoxLayout(m_listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(StockMovementCardDelegate::cardGap);
    m_list = new CardListView(m_listArea);
    m_list->setObjectName(QStringLiteral("movementList"));
    m_list->setAccessibleName(QStringLiteral("Stok hareketleri"));
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->viewport()->setAutoFillBackground(false);
    // A movement opens nothing; its one action is the delete button, which a movement without an id
    // does not offer. The Delete key, the row's menu and screen readers reach it as well as a click.
    m_list->setOpensRows(false);
    m_list->setExtraActions({CardListView::Action::Delete});
    m_list->setActionLabel(CardListView::Action::Delete, QStringLiteral("Hareketi Sil"));
    // The row is bounds-checked before movementAt is read; canDelete then decides per movement, so
    // a movement without an id offers no delete.
    m_list->setActionAvailable([this](int row, CardListView::Action) {
        return row >= 0 && row < m_model->rowCount() && StockMovementListModel::canDelete(m_model->movementAt(row));
    });
    m_list->setActionHitTest([](const QRect &itemRect, const QPoint &pos) {
        return StockMovementCardDelegate::deleteRect(itemRect).contains(pos) ? CardListView::Action::Delete : CardListView::Action::None;
    });
    m_list->setModel(m_model);
    auto *delegate = new StockMovementCardDelegate(m_list);
    m_list->setItemDelegate(delegate);
    connect(delegate, &StockMovementCardDelegate::deleteClicked, this, [this](int row) {
        m_list->trigger(row, CardListView::Action::Delete);
    });
    connect(m_list, &CardListView::deleteRequested, this, [this](int row) {
        // A missing id becomes 0, and confirmDeleteMovement returns early for 0 without asking.
        confirmDeleteMovement(m_model->movementAt(row).id.value_or(0));
    });
    m_footer = new QLabel(m_listArea);
    m_footer->setObjectName(QStringLiteral("movementsFooter"));
    m_footer->setAlignment(Qt::AlignCenter);
    setStyleRole(m_footer, QStringLiteral("summary"));
    listLayout->addWidget(m_list, 1);
    listLayout->addWidget(m_footer);
    listLayout->addStretch(0);
    m_body->setContent(m_listArea);
    layout->addWidget(m_body, 1);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(column);
    contentLayout()->addLayout(row, 1);

    // Both connections are made before value() and the first draws, so a change that happens from
    // here on still reaches refresh. The two calls after value() then draw the current state once.
    AsyncProvider<StockMovementList> &movements = stockMovementListProvider().get(m_stockId);
    connect(&movements, &StateNode::changed, this, &StockMovementsPage::refresh);
    connect(&stockListProvider(), &StateNode::changed, this, &StockMovementsPage::refreshItem);
    movements.value();
    refresh();
    refreshItem();
}

QWidget *StockMovementsPage::buildItemHeader(QWidget *parent)
{
    // A card with the item's title and current quantity; both labels use plain text so names show
    // literally. refreshItem hides the whole card when the item is not found.
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("movementItem"));
    card->setStyleSheet(QStringLiteral("QFrame#movementItem { background: white; border: 1px solid %1; border-radius: 16px; }")
                            .arg(AppColors::divider.name()));
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(16, 12, 16, 12);
    cardLayout->setSpacing(4);
    m_itemTitle = new QLabel(card);
    m_itemTitle->setObjectName(QStringLiteral("movementItemTitle"));
    m_itemTitle->setTextFormat(Qt::PlainText);
    m_itemTitle->setWordWrap(true);
    setStyleRole(m_itemTitle, QStringLiteral("card-title"));
    m_itemQuantity = new QLabel(card);
    m_itemQuantity->setObjectName(QStringLiteral("movementItemQuantity"));
    m_itemQuantity->setTextFormat(Qt::PlainText);
    setStyleRole(m_itemQuantity, QStringLiteral("summary"));
    cardLayout->addWidget(m_itemTitle);
    cardLayout->addWidget(m_itemQuantity);
    return card;
}

void StockMovementsPage::refreshItem()
{
    // The item as the shared stock list holds it: the list is loaded again after every movement, so
    // the quantity shown here follows.
    const std::optional<StockModel> item = stockListProvider().find(m_stockId);
    if (!item) {
        m_itemTitle->parentWidget()->hide();
        return;
    }
    // With code "S1" and name "Vida" the title is "S1 · Vida"; without a code only the name shows.
    // The quantity line is "Mevcut miktar: ", plainNumberText of the quantity and, if set, a space
    // and the unit.
    m_itemTitle->setText(item->stockCode.isEmpty() ? item->name : item->stockCode + QStringLiteral(" · ") + item->name);
    m_itemQuantity->setText(QStringLiteral("Mevcut miktar: ") + plainNumberText(item->quantity)
                            + (item->unit.isEmpty() ? QString() : QLatin1Char(' ') + item->unit));
    // The card's accessible name joins both lines, so screen readers announce the title and
    // quantity as one item.
    m_itemTitle->parentWidget()->setAccessibleName(m_itemTitle->text() + QStringLiteral(", ") + m_itemQuantity->text());
    m_itemTitle->parentWidget()->show();
}

void StockMovementsPage::refresh()
{
    // The states are tested in order: loading first, then error, then an empty list, and only a
    // non-empty list fills the model and shows the cards.
    const AsyncValue<StockMovementList> &state = stockMovementListProvider().get(m_stockId).peek();
    if (state.isLoading()) {
        m_body->showLoading();
        return;
    }
    if (state.hasError()) {
        m_body->showError(QStringLiteral("Hata: ") + errorDisplayText(state.error()));
        return;
    }
    const StockMovementList &movements = state.value();
    if (movements.isEmpty()) {
        m_body->showMessage(QStringLiteral("Henüz hareket yok"));
        return;
    }
    m_model->setMovements(movements);
    // No taller than its cards, so that the footer follows the last one; a long list scrolls.
    m_list->setMaximumHeight(static_cast<int>(std::min<qsizetype>(movements.size(), 10000))
                                 * (StockMovementCardDelegate::cardHeight + StockMovementCardDelegate::cardGap)
                             + 2 * m_list->frameWidth());
    m_footer->setText(QStringLiteral("Toplam %1 hareket").arg(movements.size()));
    m_body->showContent();
}

void StockMovementsPage::setBusy(BusyButton *pressed, bool busy)
{
    // The pressed button shows that its movement is being recorded; the others and the list's
    // delete wait until it is done.
    if (pressed)
        pressed->setBusy(busy, QStringLiteral("Kaydediliyor..."));
    for (BusyButton *button : std::as_const(m_typeButtons)) {
        if (button != pressed)
            button->setEnabled(!busy);
    }
    m_list->setEnabled(!busy);
}

// Returns at once while another screen action runs. A cancelled dialog yields no input and nothing
// happens.
QCoro::Task<> StockMovementsPage::openMovementDialog(QString type)
{
    if (screenActionRunning(this))
        co_return;
    QPointer<QWidget> self(this);
    const std::optional<StockMovementInput> input = co_await StockMovementDialog::ask(this, type);
    if (!input || !pageStillShown(self))
        co_return;
    // readMovementQuantity yields either a number or a refusal text for the type. A refusal is
    // shown as an error and no request is sent.
    const std::variant<double, QString> quantity = readMovementQuantity(type, input->quantityText);
    if (const QString *refusal = std::get_if<QString>(&quantity)) {
        MessageBar::show(this, *refusal, MessageBar::Kind::Error);
        co_return;
    }
    BusyButton *pressed = m_typeButtons.value(type);
    ActionReport report;
    // The success message is the type's dialog title followed by " kaydedildi.".
    report.success = stockMovementStyle(type).dialogTitle + QStringLiteral(" kaydedildi.");
    const double amount = std::get<double>(quantity);
    const QString description = input->description.trimmed();
    // Named objects: GCC 12 destroys temporaries made inside a co_await expression twice.
    std::function<void(bool)> busy = [this, pressed](bool on) { setBusy(pressed, on); };
    std::function<QCoro::Task<>()> record = [this, type, amount, description]() -> QCoro::Task<> {
        co_await stockMovementActionProvider().createMovement(m_stockId, type, amount, description);
    };
    // runScreenAction is given the busy callback, the request and the report, so the pressed
    // button shows that it is saving while the others and the list wait.
    co_await runScreenAction(this, busy, record, report);
}

QCoro::Task<> StockMovementsPage::confirmDeleteMovement(qint64 movementId)
{
    // A movement id of 0 stands for a movement without an id and is ignored, as is any call while
    // another action runs.
    if (screenActionRunning(this) || movementId == 0)
        co_return;
    const QString title = QStringLiteral("Hareket silinsin mi?");
    const QString question = QStringLiteral("Bu stok hareketi silinecek ve stok miktarı yeniden hesaplanacak.");
    const bool confirmed = co_await confirmDeletion(this, title, question);
    if (!confirmed)
        co_return;
    ActionReport report;
    report.success = QStringLiteral("Stok hareketi silindi.");
    // No button is passed as pressed, so every type button and the list are disabled without a
    // saving label.
    std::function<void(bool)> busy = [this](bool on) { setBusy(nullptr, on); };
    std::function<QCoro::Task<>()> remove = [this, movementId]() -> QCoro::Task<> {
        co_await stockMovementActionProvider().deleteMovement(movementId, m_stockId);
    };
    co_await runScreenAction(this, busy, remove, report);
}

} // namespace lidora

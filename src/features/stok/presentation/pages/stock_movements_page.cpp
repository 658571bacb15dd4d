#include "features/stok/presentation/pages/stock_movements_page.h"

#include "core/network/errors.h"
#include "core/theme/app_colors.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/card_list_view.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/spinner.h"
#include "core/widgets/top_bar.h"
#include "core/widgets/centred_text.h"
#include "core/widgets/page.h"
#include "features/stok/presentation/providers/stock_movement_providers.h"
#include "features/stok/presentation/widgets/stock_movement_dialog.h"
#include "features/stok/presentation/widgets/stock_movement_list.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lidora {

namespace {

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

    auto *buttons = new QGridLayout;
    buttons->setSpacing(12);
    auto *entry = new BusyButton(QStringLiteral("Stok Giriş"), QStringLiteral("add"), BusyButton::Variant::Filled, column);
    entry->setObjectName(QStringLiteral("entryButton"));
    connect(entry, &QPushButton::clicked, this, [this] { openMovementDialog(QStringLiteral("in")); });
    auto *issue = new BusyButton(QStringLiteral("Stok Çıkış"), QStringLiteral("remove"), BusyButton::Variant::Outlined, column);
    issue->setObjectName(QStringLiteral("issueButton"));
    connect(issue, &QPushButton::clicked, this, [this] { openMovementDialog(QStringLiteral("out")); });
    auto *count = new BusyButton(QStringLiteral("Sayım / Düzeltme"), QStringLiteral("checklist"), BusyButton::Variant::Outlined, column);
    count->setObjectName(QStringLiteral("countButton"));
    connect(count, &QPushButton::clicked, this, [this] { openMovementDialog(QStringLiteral("adjustment")); });
    buttons->addWidget(entry, 0, 0);
    buttons->addWidget(issue, 0, 1);
    buttons->addWidget(count, 1, 0, 1, 2);
    layout->addLayout(buttons);

    m_body = new QStackedWidget(column);
    m_loadingView = new QWidget(m_body);
    auto *loadingLayout = new QVBoxLayout(m_loadingView);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new Spinner(32, AppColors::orange, m_loadingView), 0, Qt::AlignCenter);
    loadingLayout->addStretch();
    m_body->addWidget(m_loadingView);
    m_message = centredTextLabel(QString(), 15, 600, AppColors::label, m_body);
    m_message->setObjectName(QStringLiteral("movementsMessage"));
    m_body->addWidget(m_message);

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
        confirmDeleteMovement(m_model->movementAt(row).id.value_or(0));
    });
    m_footer = new QLabel(m_listArea);
    m_footer->setObjectName(QStringLiteral("movementsFooter"));
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 600; color: %1;").arg(AppColors::label.name()));
    listLayout->addWidget(m_list, 1);
    listLayout->addWidget(m_footer);
    listLayout->addStretch(0);
    m_body->addWidget(m_listArea);
    layout->addWidget(m_body, 1);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(column);
    contentLayout()->addLayout(row, 1);

    AsyncProvider<StockMovementList> &movements = stockMovementListProvider().get(m_stockId);
    connect(&movements, &StateNode::changed, this, &StockMovementsPage::refresh);
    movements.value();
    refresh();
}

void StockMovementsPage::refresh()
{
    const AsyncValue<StockMovementList> &state = stockMovementListProvider().get(m_stockId).peek();
    if (state.isLoading()) {
        m_body->setCurrentWidget(m_loadingView);
        return;
    }
    if (state.hasError()) {
        m_message->setText(QStringLiteral("Hata: ") + errorDisplayText(state.error()));
        m_body->setCurrentWidget(m_message);
        return;
    }
    const StockMovementList &movements = state.value();
    if (movements.isEmpty()) {
        m_message->setText(QStringLiteral("Henüz hareket yok"));
        m_body->setCurrentWidget(m_message);
        return;
    }
    m_model->setMovements(movements);
    // No taller than its cards, so that the footer follows the last one; a long list scrolls.
    m_list->setMaximumHeight(static_cast<int>(std::min<qsizetype>(movements.size(), 10000))
                                 * (StockMovementCardDelegate::cardHeight + StockMovementCardDelegate::cardGap)
                             + 2 * m_list->frameWidth());
    m_footer->setText(QStringLiteral("Toplam %1 hareket").arg(movements.size()));
    m_body->setCurrentWidget(m_listArea);
}

QCoro::Task<> StockMovementsPage::openMovementDialog(QString type)
{
    if (m_busy)
        co_return;
    QPointer<QWidget> self(this);
    const std::optional<StockMovementInput> input = co_await StockMovementDialog::ask(this, type);
    if (!input || !pageStillShown(self))
        co_return;
    const std::variant<double, QString> quantity = readMovementQuantity(type, input->quantityText);
    if (const QString *refusal = std::get_if<QString>(&quantity)) {
        MessageBar::show(this, *refusal, MessageBar::Kind::Error);
        co_return;
    }
    m_busy = true;
    std::exception_ptr failure;
    try {
        co_await stockMovementActionProvider().createMovement(m_stockId, type, std::get<double>(quantity),
                                                              input->description.trimmed());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!pageStillShown(self))
        co_return;
    m_busy = false;
    if (failure) {
        MessageBar::show(this, cleanedErrorText(failure), MessageBar::Kind::Error);
        co_return;
    }
    MessageBar::show(this, stockMovementStyle(type).dialogTitle + QStringLiteral(" kaydedildi."), MessageBar::Kind::Success);
}

QCoro::Task<> StockMovementsPage::confirmDeleteMovement(qint64 movementId)
{
    if (m_busy || movementId == 0)
        co_return;
    QPointer<QWidget> self(this);
    ConfirmOptions question;
    question.title = QStringLiteral("Hareket silinsin mi?");
    question.text = QStringLiteral("Bu stok hareketi silinecek ve stok miktarı yeniden hesaplanacak.");
    question.confirmLabel = QStringLiteral("Sil");
    question.confirmIcon = QStringLiteral("delete_outline");
    question.destructive = true;
    const bool confirmed = co_await confirmDialog(this, question);
    if (!confirmed || !pageStillShown(self))
        co_return;
    m_busy = true;
    std::exception_ptr failure;
    try {
        co_await stockMovementActionProvider().deleteMovement(movementId, m_stockId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!pageStillShown(self))
        co_return;
    m_busy = false;
    if (failure) {
        MessageBar::show(this, cleanedErrorText(failure), MessageBar::Kind::Error);
        co_return;
    }
    MessageBar::show(this, QStringLiteral("Stok hareketi silindi."), MessageBar::Kind::Success);
}

} // namespace lidora

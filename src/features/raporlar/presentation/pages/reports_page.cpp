/*
 * Builds the reports screen: a tab bar over a stack of four ReportTab pages, one each for stock,
 * current accounts, work orders and subcontractor waste, each configured from a ReportTabEntry.
 * wireTab connects each tab's filter, retry, download and date-range signals, plus its shared list
 * provider's changed signal, to that tab's refresh method. The refresh method reads the provider
 * state, applies ReportFilters and shows a count, a result line and at most previewLimit preview
 * rows. Each download method copies the current filter and list into a producer and hands it to
 * runReport, which uses m_running to allow one PDF at a time across all tabs. The waste tab
 * computes its figures asynchronously and discards results from runs that newer filters have
 * replaced.
 */
#include "features/raporlar/presentation/pages/reports_page.h"

#include "core/router/home_routes.h"
#include "core/router/navigator.h"
#include "core/network/errors.h"
#include "core/theme/app_colors.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/icons.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/tab_strip.h"
#include "core/widgets/top_bar.h"
#include "features/cari/presentation/providers/cari_providers.h"
#include "features/cari/presentation/widgets/cari_type_style.h"
#include "features/fason/data/fason_figure_service.h"
#include "features/fason/domain/fason_texts.h"
#include "features/malzeme/presentation/providers/work_order_providers.h"
#include "core/utils/display_text.h"
#include "features/raporlar/domain/report_filters.h"
#include "features/raporlar/presentation/widgets/date_range_dialog.h"
#include "features/raporlar/presentation/widgets/report_tab.h"
#include "features/stok/presentation/providers/stock_providers.h"

#include <QDesktopServices>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QUrl>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lidora {

namespace {

// Each pair is the label shown and the value the filters test; statusMatches understands "active"
// and "passive", and "all" keeps everything. The stock and account tabs share this list.
const QList<QPair<QString, QString>> kRecordStatus{
    {QStringLiteral("Tümü"), QStringLiteral("all")},
    {QStringLiteral("Aktif"), QStringLiteral("active")},
    {QStringLiteral("Pasif"), QStringLiteral("passive")},
};

// What sets one report tab apart. The texts that only name the records follow from the tab's label.
struct ReportTabEntry
{
    QString label; // the tab's text
    QString icon;  // on the tab and on the intro card
    QColor color;  // the intro card's gradient
    QString title;
    QString description;
    QString searchHint;
    QString emptyText;
    // The position of each dropdown here is the index that stockFilter, cariFilter and
    // workOrderFilter pass to dropdownValue. Reordering dropdowns here means changing those
    // indexes too.
    QList<ReportDropdown> dropdowns;
};

// The reports in the order of the tab bar (ReportsPage::Tab).
QList<ReportTabEntry> reportTabEntries()
{
    // The account type dropdown starts with a "Tümü" entry whose value is empty, followed by one
    // entry per type from allCariTypes.
    QList<QPair<QString, QString>> kinds{{QStringLiteral("Tümü"), QString()}};
    for (CariType type : allCariTypes())
        kinds << qMakePair(cariTypeLabel(type), cariTypeName(type));
    // The constructor picks tabs by their index in this list using the Tab enum, so the order here
    // must match that enum. The work order dropdown starts at index 1, "Devam Ediyor", which gives
    // the same "active" value as WorkOrderReportFilter's default. The waste tab has no dropdowns;
    // its filter reads only the search and the range.
    return {
        {QStringLiteral("Stok"), QStringLiteral("inventory_2"), QColor(0x05, 0x96, 0x69), QStringLiteral("Resimli Stok Listesi"),
         QStringLiteral("Stok kodu, ürün adı, barkod, miktar, fiyat, durum ve ürün görseliyle PDF oluşturur."),
         QStringLiteral("Stok kodu, ürün adı veya barkod ara"), QStringLiteral("Filtreye uygun stok bulunamadı."),
         {{QStringLiteral("Kayıt Durumu"), kRecordStatus, 0},
          {QStringLiteral("Görsel Durumu"),
           {{QStringLiteral("Tümü"), QStringLiteral("all")},
            {QStringLiteral("Görselli"), QStringLiteral("with_photo")},
            {QStringLiteral("Görselsiz"), QStringLiteral("without_photo")}},
           0}}},
        {QStringLiteral("Cari"), QStringLiteral("people"), QColor(0x25, 0x63, 0xEB), QStringLiteral("Cari Listesi"),
         QStringLiteral("Firma, cari tipi, yetkili, telefon, şehir ve aktiflik durumuna göre PDF listesi oluşturur."),
         QStringLiteral("Cari kodu, firma, yetkili, telefon veya şehir ara"), QStringLiteral("Filtreye uygun cari bulunamadı."),
         {{QStringLiteral("Cari Tipi"), kinds, 0}, {QStringLiteral("Kayıt Durumu"), kRecordStatus, 0}}},
        {QStringLiteral("Malzeme"), QStringLiteral("precision_manufacturing"), QColor(0xD9, 0x77, 0x06),
         QStringLiteral("Malzeme ve İş Emri Raporu"),
         QStringLiteral("Devam eden veya tamamlanan iş emirlerini; rota, gönderilen, teslim alınan ve fire detaylarıyla indirir."),
         QStringLiteral("İş emri, stok, barkod, cari veya açıklama ara"), QStringLiteral("Filtreye uygun iş emri bulunamadı."),
         {{QStringLiteral("İş Emri Durumu"),
           {{QStringLiteral("Tümü"), QStringLiteral("all")},
            {QStringLiteral("Devam Ediyor"), QStringLiteral("active")},
            {QStringLiteral("Tamamlandı"), QStringLiteral("completed")},
            {QStringLiteral("İptal"), QStringLiteral("cancelled")}},
           1}}},
        {QStringLiteral("Fason"), QStringLiteral("factory"), QColor(0xEA, 0x58, 0x0C), QStringLiteral("Fason Fire Raporu"),
         QStringLiteral("Fasoncu ve işlem bazında gönderilen, teslim alınan ve fire miktarlarını fire oranlarıyla indirir."),
         QStringLiteral("Fasoncu veya işlem ara"), QStringLiteral("Seçilen aralıkta teslim alınan fason sevki yok."),
         {}},
    };
}

ReportTabSpec tabSpec(const ReportTabEntry &entry)
{
    ReportTabSpec spec;
    // These texts are derived from the label, for example "Stok" gives "Stok kayıtları
    // hazırlanıyor".
    spec.loadingText = entry.label + QStringLiteral(" kayıtları hazırlanıyor");
    spec.errorText = entry.label + QStringLiteral(" kayıtları alınamadı.");
    spec.searchHint = entry.searchHint;
    spec.emptyText = entry.emptyText;
    spec.introTitle = entry.title;
    spec.introText = entry.description;
    spec.introIcon = entry.icon;
    spec.introColor = entry.color;
    spec.dropdowns = entry.dropdowns;
    return spec;
}

FasonReportFilter fasonFilter(const ReportTab *tab)
{
    FasonReportFilter filter;
    filter.search = tab->search();
    filter.range = tab->range();
    return filter;
}

// Shows the state of a shared list: its data (also while it reloads), its error, or loading.
template <typename T, typename Show>
void present(ReportTab *tab, const AsyncValue<T> &state, Show show)
{
    // The error is checked before the value, so an error is shown even when an older list is still
    // held.
    if (state.hasError())
        tab->showError(errorDisplayText(state.error()));
    else if (state.hasValue())
        tab->showResult(show(state.value()));
    else
        tab->showLoading();
}

StockReportFilter stockFilter(const ReportTab *tab)
{
    StockReportFilter filter;
    filter.search = tab->search();
    // Index 0 is "Kayıt Durumu" and index 1 is "Görsel Durumu", in the stock entry's order.
    filter.status = tab->dropdownValue(0);
    filter.photo = tab->dropdownValue(1);
    filter.range = tab->range();
    return filter;
}

CariReportFilter cariFilter(const ReportTab *tab)
{
    CariReportFilter filter;
    filter.search = tab->search();
    // For accounts, index 0 is the type dropdown and index 1 is the status dropdown.
    filter.kind = cariTypeFromName(tab->dropdownValue(0));
    filter.status = tab->dropdownValue(1);
    filter.range = tab->range();
    return filter;
}

WorkOrderReportFilter workOrderFilter(const ReportTab *tab)
{
    WorkOrderReportFilter filter;
    filter.search = tab->search();
    filter.status = tab->dropdownValue(0);
    filter.range = tab->range();
    return filter;
}

QString workOrderIcon(const QString &status)
{
    if (status == QLatin1String("active"))
        return QStringLiteral("autorenew");
    if (status == QLatin1String("completed"))
        return QStringLiteral("check");
    if (status == QLatin1String("cancelled"))
        return QStringLiteral("close");
    // Any status other than the three known ones gets a question mark icon.
    return QStringLiteral("question_mark");
}

} // namespace

ReportsPage::ReportsPage(QWidget *parent)
    : Page(parent)
    , m_tabs(new QTabBar(this))
    , m_pages(new QStackedWidget(this))
{
    setPageBackground(AppColors::pageBackground);
    auto *topBar = new TopBar(QStringLiteral("Raporlar"), this, TopBar::TitleAlignment::Centre, QStringLiteral("Ana Menü"));
    topBar->setBackVisible(true);
    connect(topBar, &TopBar::backRequested, this, [] { Navigator::go(home::routes::home()); });
    contentLayout()->addWidget(topBar);

    QList<ReportTab *> tabs;
    for (const ReportTabEntry &entry : reportTabEntries()) {
        // The tab bar and the stack are filled in the same loop, so tab i always shows stack page
        // i; the currentChanged connection below depends on this.
        m_tabs->addTab(Icons::icon(entry.icon, AppColors::navy, 20), entry.label);
        tabs << new ReportTab(tabSpec(entry), m_pages);
        m_pages->addWidget(tabs.constLast());
    }
    m_stock = tabs.at(StockTab);
    m_cari = tabs.at(CariTab);
    m_workOrders = tabs.at(WorkOrderTab);
    m_fason = tabs.at(FasonTab);
    // Assumes the entry list and the Tab enum have the same order.
    QWidget *tabStrip = makeTabStrip(m_tabs, QStringLiteral("Rapor türü"), 110, this);
    contentLayout()->addWidget(tabStrip);
    contentLayout()->addWidget(m_pages, 1);

    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);

    // The account and stock tabs retry by calling load. The work order and waste tabs both
    // invalidate the same work order provider, so a retry or a change in that list refreshes both
    // tabs.
    wireTab(m_cari, &cariListProvider(), &ReportsPage::refreshCari, &ReportsPage::downloadCariReport,
            [] { cariListProvider().load(); });
    wireTab(m_workOrders, &workOrderListProvider(), &ReportsPage::refreshWorkOrders, &ReportsPage::downloadWorkOrderReport,
            [] { workOrderListProvider().invalidate(); });
    // The waste report covers the last 30 days until another range is chosen.
    const QDate today = QDate::currentDate();
    // The range is set before wireTab, so the first refresh already uses it. If today is 31 March,
    // the range is 2 March to 31 March: 29 days back plus today makes 30 days.
    m_fason->setRange(DateRange{today.addDays(-29), today});
    wireTab(m_fason, &workOrderListProvider(), &ReportsPage::refreshFason, &ReportsPage::downloadFasonReport,
            [] { workOrderListProvider().invalidate(); });
    wireTab(m_stock, &stockListProvider(), &ReportsPage::refreshStock, &ReportsPage::downloadStockReport,
            [] { stockListProvider().load(); });
}

ReportsPage::~ReportsPage() = default;

ReportTab *ReportsPage::tab(Tab which) const
{
    switch (which) {
    case StockTab:
        return m_stock;
    case CariTab:
        return m_cari;
    case WorkOrderTab:
        return m_workOrders;
    case FasonTab:
        return m_fason;
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

void ReportsPage::wireTab(ReportTab *tab, StateNode *source, void (ReportsPage::*refresh)(), void (ReportsPage::*download)(),
                          std::function<void()> retry)
{
    // A change of search or dropdown recomputes the tab at once from the list already held.
    connect(tab, &ReportTab::filtersChanged, this, refresh);
    connect(tab, &ReportTab::retryRequested, this, std::move(retry));
    connect(tab, &ReportTab::downloadRequested, this, download);
    // pickRange receives a callable that reruns this tab's refresh method once a new range is
    // stored.
    connect(tab, &ReportTab::pickRangeRequested, this, [this, tab, refresh] {
        std::function<void()> again = [this, refresh] { (this->*refresh)(); };
        pickRange(tab, std::move(again));
    });
    // Watch first, then read: the read starts the list's first load.
    connect(source, &StateNode::changed, this, refresh);
    (this->*refresh)();
}

void ReportsPage::refreshStock()
{
    // The total quantity is summed over every kept stock, not only the preview rows.
    present(m_stock, stockListProvider().value(), [this](const StockList &all) {
        const QList<StockModel> kept = ReportFilters::stocks(all, stockFilter(m_stock));
        ReportTabResult result;
        result.count = int(kept.size());
        double quantity = 0;
        for (const StockModel &stock : kept)
            quantity += stock.quantity;
        result.resultLine = QStringLiteral("Toplam miktar: ") + DisplayText::number(quantity);
        // The preview is capped at previewLimit, while the count and the total cover the whole
        // filtered list.
        for (int i = 0; i < kept.size() && i < ReportTab::previewLimit; ++i) {
            const StockModel &stock = kept[i];
            const bool photo = ReportFilters::hasPhoto(stock.photoUrl);
            // Rows with a photo address use it trimmed, the same text that hasPhoto tested; the
            // others show a stock icon.
            result.preview << ReportPreviewRow{photo ? ReportPreviewRow::Leading::Photo : ReportPreviewRow::Leading::Icon,
                                               photo ? stock.photoUrl.trimmed() : QString(), QStringLiteral("inventory_2"),
                                               AppColors::navy, stock.stockCode + QStringLiteral(" • ") + stock.name,
                                               DisplayText::number(stock.quantity) + QLatin1Char(' ') + stock.unit
                                                   + QStringLiteral(" • ") + DisplayText::activeText(stock.isActive)};
        }
        return result;
    });
}

void ReportsPage::downloadStockReport()
{
    // Returns early while any report is being produced. runReport checks the same condition again.
    if (!m_running.isEmpty())
        return;
    const StockReportFilter filter = stockFilter(m_stock);
    // If the list has not loaded or failed to load, the report is built from an empty list.
    const StockList all = stockListProvider().value().valueOrNull().value_or(StockList());
    const QList<StockModel> kept = ReportFilters::stocks(all, filter);
    const QString summary = ReportFilters::stockSummary(filter);
    // Named first: GCC 12 destroys a converted temporary passed to a coroutine twice.
    std::function<QCoro::Task<std::optional<QString>>()> produce = [this, summary, kept] { return m_service.saveStockReport(summary, kept); };
    // The lambda holds its own copies of the summary and the filtered list, so filter changes made
    // while the PDF is produced do not affect it. The key selects the stock tab in runReport.
    runReport(QStringLiteral("stock"), std::move(produce));
}

void ReportsPage::refreshCari()
{
    present(m_cari, cariListProvider().value(), [this](const CariList &all) {
        const QList<CariModel> kept = ReportFilters::caris(all, cariFilter(m_cari));
        ReportTabResult result;
        result.count = int(kept.size());
        // Counts only the accounts that passed the filters.
        const auto active = std::count_if(kept.begin(), kept.end(), [](const CariModel &c) { return c.isActive; });
        result.resultLine = QStringLiteral("Aktif kayıt: ") + QString::number(active);
        for (int i = 0; i < kept.size() && i < ReportTab::previewLimit; ++i) {
            const CariModel &cari = kept[i];
            const CariTypeStyle style = cariTypeStyle(cari.cariType);
            result.preview << ReportPreviewRow{ReportPreviewRow::Leading::Badge, {}, style.icon, style.color,
                                               cari.cariCode + QStringLiteral(" • ") + cari.companyName,
                                               cariTypeLabel(cari.cariType) + QStringLiteral(" • ") + cari.city + QLatin1Char('/')
                                                   + cari.district + QStringLiteral(" • ") + DisplayText::activeText(cari.isActive)};
        }
        return result;
    });
}

void ReportsPage::refreshWorkOrders()
{
    present(m_workOrders, workOrderListProvider().value(), [this](const WorkOrderList &all) {
        const QList<WorkOrderModel> kept = ReportFilters::workOrders(all, workOrderFilter(m_workOrders));
        ReportTabResult result;
        result.count = int(kept.size());
        double waste = 0;
        for (const WorkOrderModel &order : kept)
            waste += order.totalWaste();
        result.resultLine = QStringLiteral("Toplam fire: ") + DisplayText::number(waste);
        for (int i = 0; i < kept.size() && i < ReportTab::previewLimit; ++i) {
            const WorkOrderModel &order = kept[i];
            // The badge colour is the foreground of the status colours, so it matches the status
            // shown in the text.
            result.preview << ReportPreviewRow{ReportPreviewRow::Leading::Badge, {}, workOrderIcon(order.status),
                                               WorkOrderModel::statusColorsFor(order.status).foreground,
                                               order.code + QStringLiteral(" • ") + order.stockName,
                                               DisplayText::workOrderStatusText(order.status) + QStringLiteral(" • ")
                                                   + DisplayText::number(order.initialQuantity) + QLatin1Char(' ') + order.unit
                                                   + QStringLiteral(" • Fire: ") + DisplayText::number(order.totalWaste())};
        }
        return result;
    });
}

void ReportsPage::refreshFason()
{
    // Does not use present, because the waste figures are computed asynchronously and computeFason
    // shows the result itself.
    const AsyncValue<WorkOrderList> &state = workOrderListProvider().value();
    if (state.hasError()) {
        m_fason->showError(errorDisplayText(state.error()));
    } else if (!state.hasValue()) {
        m_fason->showLoading();
    } else {
        // The returned task is not awaited. The computation continues after this method returns,
        // and the tab keeps its current content until the result arrives.
        computeFason(state.value(), fasonFilter(m_fason));
    }
}

QCoro::Task<> ReportsPage::computeFason(WorkOrderList orders, FasonReportFilter filter)
{
    QPointer<ReportsPage> self(this);
    // Each call takes a new number. If call A gets 5 and call B gets 6 before A finishes, A sees 5
    // ≠ 6 and drops its result, so only the latest filters are shown.
    const quint64 generation = ++m_fasonGeneration;
    const DateRange days = ReportFilters::fasonDays(filter);
    const fason::WasteFigures all = co_await fason::computeWasteFigures(std::move(orders), days.start, days.end);
    if (!self || generation != m_fasonGeneration)
        co_return; // the screen closed, or newer filters are being computed
    // The search is applied after the figures are computed, so changing only the text still runs
    // the full computation again.
    const fason::WasteFigures figures = fason::matching(all, filter.search);
    ReportTabResult result;
    result.count = int(figures.rows.size());
    // Shows the number of received shipments and the overall waste rate of the rows that match.
    result.resultLine = QStringLiteral("Teslim alınan sevk: %1 · Genel fire oranı: %2").arg(figures.steps).arg(fason::rateText(figures.rate));
    for (int i = 0; i < figures.rows.size() && i < ReportTab::previewLimit; ++i) {
        const fason::WasteRow &row = figures.rows.at(i);
        result.preview << ReportPreviewRow{ReportPreviewRow::Leading::Badge, {}, QStringLiteral("factory"), QColor(0xEA, 0x58, 0x0C),
                                           row.partner.text() + QStringLiteral(" • ") + row.process,
                                           QStringLiteral("Gönderilen ") + fason::quantityText(row.sums.sent, row.unit)
                                               + QStringLiteral(" • Fire ") + fason::quantityText(row.sums.waste, row.unit)
                                               + QStringLiteral(" • ") + fason::rateText(row.sums.rate())};
    }
    m_fason->showResult(result);
}

QCoro::Task<std::optional<QString>> ReportsPage::produceFasonReport(ReportPdfService &service, WorkOrderList orders,
                                                                   FasonReportFilter filter)
{
    // The figures are recomputed from the list and filter copied at download time, not taken from
    // what the tab shows.
    const DateRange days = ReportFilters::fasonDays(filter);
    const fason::WasteFigures all = co_await fason::computeWasteFigures(std::move(orders), days.start, days.end);
    co_return co_await service.saveFasonWasteReport(ReportFilters::fasonSummary(filter), fason::matching(all, filter.search));
}

void ReportsPage::downloadFasonReport()
{
    if (!m_running.isEmpty())
        return;
    const FasonReportFilter filter = fasonFilter(m_fason);
    // A copy of the list goes into the lambda below, so the report uses the list as it was when
    // the download was pressed.
    const WorkOrderList all = workOrderListProvider().value().valueOrNull().value_or(WorkOrderList());
    // Named first: GCC 12 destroys a converted temporary passed to a coroutine twice.
    std::function<QCoro::Task<std::optional<QString>>()> produce = [this, all, filter] {
        return produceFasonReport(m_service, all, filter);
    };
    runReport(QStringLiteral("fason"), std::move(produce));
}

QCoro::Task<> ReportsPage::pickRange(ReportTab *tab, std::function<void()> refresh)
{
    QPointer<ReportsPage> self(this);
    QPointer<ReportTab> target(tab);
    // The page or the tab can be destroyed while the dialog is open, hence the guarded pointers. A
    // cancelled dialog returns nothing and the range stays unchanged.
    const std::optional<DateRange> picked = co_await pickReportDateRange(this, tab->range());
    if (!self || !target || !picked)
        co_return;
    // The range is stored before refresh runs, so the refresh reads the new range from the tab.
    target->setRange(picked);
    refresh();
}

void ReportsPage::downloadCariReport()
{
    // Same one-at-a-time guard as the stock download.
    if (!m_running.isEmpty())
        return;
    const CariReportFilter filter = cariFilter(m_cari);
    const CariList all = cariListProvider().value().valueOrNull().value_or(CariList());
    const QList<CariModel> kept = ReportFilters::caris(all, filter);
    const QString summary = ReportFilters::cariSummary(filter);
    // Named first: GCC 12 destroys a converted temporary passed to a coroutine twice.
    std::function<QCoro::Task<std::optional<QString>>()> produce = [this, summary, kept] { return m_service.saveCariReport(summary, kept); };
    // The key "cari" selects the account tab in runReport.
    runReport(QStringLiteral("cari"), std::move(produce));
}

void ReportsPage::downloadWorkOrderReport()
{
    if (!m_running.isEmpty())
        return;
    const WorkOrderReportFilter filter = workOrderFilter(m_workOrders);
    const WorkOrderList all = workOrderListProvider().value().valueOrNull().value_or(WorkOrderList());
    // Filtered with the tab's current status; the default is "active".
    const QList<WorkOrderModel> kept = ReportFilters::workOrders(all, filter);
    const QString summary = ReportFilters::workOrderSummary(filter);
    // Named first: GCC 12 destroys a converted temporary passed to a coroutine twice.
    std::function<QCoro::Task<std::optional<QString>>()> produce = [this, summary, kept] { return m_service.saveWorkOrderReport(summary, kept); };
    // Any key other than the three named ones, "work_order" included, selects the work order tab.
    runReport(QStringLiteral("work_order"), std::move(produce));
}

QCoro::Task<> ReportsPage::runReport(QString key, std::function<QCoro::Task<std::optional<QString>>()> produce)
{
    if (!m_running.isEmpty())
        co_return; // one report at a time, across all tabs
    QPointer<ReportsPage> self(this);
    // The key is set before the first co_await, so any download pressed while the PDF is produced
    // returns at once.
    m_running = key;
    ReportTab *tab = key == QLatin1String("stock")    ? m_stock
                     : key == QLatin1String("cari")   ? m_cari
                     : key == QLatin1String("fason") ? m_fason
                                                      : m_workOrders;
    // The tab is marked busy for as long as the producer runs.
    tab->setBusy(true);
    std::optional<QString> path;
    std::exception_ptr failure;
    // An exception from the producer is stored instead of passed on, so the key and the busy state
    // are still reset and the error is shown.
    try {
        path = co_await produce();
    } catch (...) {
        failure = std::current_exception();
    }
    // If the page was destroyed during the await, nothing more is touched.
    if (!self)
        co_return;
    m_running.clear();
    tab->setBusy(false);
    if (failure) {
        MessageBar::show(this, QStringLiteral("PDF oluşturulamadı: ") + cleanedErrorText(failure), MessageBar::Kind::Error);
    } else if (path && !path->trimmed().isEmpty()) {
        showSaved(*path);
    } else {
        MessageBar::show(this, QStringLiteral("PDF kaydetme işlemi iptal edildi."));
    }
}

void ReportsPage::showSaved(const QString &path)
{
    MessageBar *bar = MessageBar::show(this, QStringLiteral("PDF başarıyla kaydedildi."), MessageBar::Kind::Success);
    if (bar) {
        // The path is trimmed and turned into a local file URL. The "Aç" action opens it with the
        // desktop's default handler.
        const QUrl file = QUrl::fromLocalFile(path.trimmed());
        bar->addAction(QStringLiteral("Aç"), [file] { QDesktopServices::openUrl(file); });
    }
}

} // namespace lidora

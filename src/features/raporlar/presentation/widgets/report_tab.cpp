/*
 * Builds one tab of the reports screen as a three-page stack of loading, error and data, and
 * exposes its filters and result display to the screen. The constructor adds the pages in that
 * order, so the indices 0, 1 and 2 used by showLoading, showError, showResult and isShowingData
 * depend on it. Edits to the filters, range picks, downloads and retries leave the tab only as
 * signals. The screen then reads search, dropdownValue and range, computes a ReportTabResult and
 * passes it to showResult, which rebuilds the preview rows and the text list kept alongside them.
 * setBusy switches the download button around a running report, and an event filter on the filter
 * card lays the drop-downs out as a row or a column depending on the card's width.
 */
#include "features/raporlar/presentation/widgets/report_tab.h"

#include "core/widgets/styled_labels.h"
#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/card.h"
#include "core/widgets/centered_column.h"
#include "core/widgets/clamped_label.h"
#include "core/widgets/decorative_icon.h"
#include "core/widgets/icons.h"
#include "core/widgets/text_field.h"
#include "core/widgets/safe_network_image.h"
#include "core/widgets/spinner.h"
#include "core/widgets/labelled_fields.h"
#include "core/utils/display_text.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

namespace lidora {

namespace {

// Filter-card width in pixels: at 620 or wider the drop-downs sit side by side; below that they
// stack.
constexpr int kSideBySideWidth = 620;

// The date range field: a whole-width row that is a button (screen readers and UI checks can press it);
// Enter, Space or a click opens the picker.
class RangeField : public QAbstractButton
{
public:
    explicit RangeField(QWidget *parent)
        : QAbstractButton(parent)
    {
        // Strong focus lets both Tab and a click give the row keyboard focus, so Enter and Space
        // can reach keyPressEvent.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("rangeField"));
        setAccessibleName(QStringLiteral("Tarih Aralığı"));
    }

protected:
    // The row's look comes from the style sheet; its texts and icons are child widgets.
    void paintEvent(QPaintEvent *) override
    {
        // QAbstractButton draws nothing itself; drawing PE_Widget with the widget's own style
        // option is what lets the style sheet's background and border for rangeField appear.
        QStyleOption option;
        option.initFrom(this);
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return and Enter call click(), which emits clicked just as a mouse press does; every
        // other key goes to the base class, whose Space handling also clicks.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event); // Space
    }
};

} // namespace

// The three pages are added to m_stack in a fixed order: loading at 0, error at 1, data at 2.
ReportTab::ReportTab(ReportTabSpec spec, QWidget *parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
    , m_stack(new QStackedWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    // Loading.
    auto *loading = new QWidget(m_stack);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    auto *spinner = new Spinner(32, AppColors::orange, loading);
    spinner->setAccessibleName(m_spec.loadingText);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_loadingText = roleLabel(m_spec.loadingText, QStringLiteral("lead"), loading);
    m_loadingText->setAlignment(Qt::AlignCenter);
    loadingLayout->addWidget(m_loadingText);
    loadingLayout->addStretch(1);
    m_stack->addWidget(loading);

    // Error.
    auto *error = new QWidget(m_stack);
    auto *errorLayout = new QVBoxLayout(error);
    errorLayout->addStretch(1);
    errorLayout->addWidget(iconLabel(QStringLiteral("error_outline"), AppColors::error, 48, error), 0, Qt::AlignCenter);
    m_error = roleLabel(QString(), QStringLiteral("load-error"), error);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setObjectName(QStringLiteral("errorText"));
    // The error details can be selected so they can be copied out of the screen.
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorLayout->addWidget(m_error);
    auto *retry = new BusyButton(QStringLiteral("Tekrar Dene"), QStringLiteral("refresh"), BusyButton::Variant::Filled, error);
    retry->setAccessibleName(QStringLiteral("Tekrar Dene"));
    // Retry is only forwarded as a signal; reloading is left to whoever listens.
    connect(retry, &QPushButton::clicked, this, &ReportTab::retryRequested);
    errorLayout->addWidget(retry, 0, Qt::AlignCenter);
    errorLayout->addStretch(1);
    m_stack->addWidget(error);

    // Data: the four cards in a scrolling column.
    CenteredColumn column = makeCenteredColumn(m_stack, 900, QMargins(16, 14, 16, 24), 14);
    column.layout->addWidget(makeIntro());
    column.layout->addWidget(makeFilters());
    column.layout->addWidget(makeResult());
    column.layout->addWidget(makePreview());
    column.layout->addStretch(1);
    m_stack->addWidget(column.scroll);
}

QWidget *ReportTab::makeIntro()
{
    auto *intro = new QFrame(this);
    intro->setObjectName(QStringLiteral("introCard"));
    const QColor base = m_spec.introColor;
    // The gradient runs from introColor to a darker shade: darker(125) divides the brightness by
    // 1.25, so a value of 250 ends at 200.
    intro->setStyleSheet(QStringLiteral("QFrame#introCard { border-radius: 22px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1,"
                                        " stop:0 %1, stop:1 %2); }")
                             .arg(base.name(), base.darker(125).name()));
    auto *layout = new QHBoxLayout(intro);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(16);
    auto *badge = new QLabel(intro);
    badge->setFixedSize(56, 56);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(Icons::pixmap(m_spec.introIcon, Qt::white, 30, 2.0));
    setStyleRole(badge, QStringLiteral("hero-badge"));
    layout->addWidget(badge, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(roleLabel(m_spec.introTitle, QStringLiteral("hero-title"), intro));
    texts->addWidget(roleLabel(m_spec.introText, QStringLiteral("hero-text"), intro));
    layout->addLayout(texts, 1);
    intro->setAccessibleName(m_spec.introTitle + QStringLiteral(". ") + m_spec.introText);
    return intro;
}

QWidget *ReportTab::makeFilters()
{
    auto *card = new Card(this, 22, 18);
    m_filterCard = card;
    // Watching the card's own resize events is how updateDropdownDirection learns of width
    // changes.
    card->installEventFilter(this);
    card->setAccessibleName(QStringLiteral("Rapor Filtreleri"));
    QVBoxLayout *body = card->body();
    body->setSpacing(14);
    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(iconLabel(QStringLiteral("filter_alt"), AppColors::navy, 22, card));
    title->addWidget(roleLabel(QStringLiteral("Rapor Filtreleri"), QStringLiteral("card-title-navy"), card));
    title->addStretch(1);
    body->addLayout(title);

    m_search = new QLineEdit(card);
    decorateField(m_search, m_spec.searchHint, m_spec.searchHint);
    addDecorativeIcon(m_search, Icons::icon(QStringLiteral("search"), AppColors::label, 20));
    m_search->setClearButtonEnabled(true);
    nameClearButton(m_search);
    // Every keystroke emits filtersChanged, so the result is recomputed while typing.
    connect(m_search, &QLineEdit::textChanged, this, &ReportTab::filtersChanged);
    body->addWidget(m_search);

    auto *dropdowns = new QWidget(card);
    m_dropdownLayout = new QBoxLayout(QBoxLayout::LeftToRight, dropdowns);
    m_dropdownLayout->setContentsMargins(0, 0, 0, 0);
    m_dropdownLayout->setSpacing(12);
    // Combos are appended in spec order, so the index passed to dropdownValue or dropdown is the
    // index into ReportTabSpec::dropdowns. Each entry's first text is shown and its second is
    // stored as item data.
    for (const ReportDropdown &spec : std::as_const(m_spec.dropdowns)) {
        auto *box = new QWidget(dropdowns);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(6);
        auto *label = roleLabel(spec.label, QStringLiteral("filter-label"), box);
        boxLayout->addWidget(label);
        auto *combo = new QComboBox(box);
        for (const auto &entry : spec.entries)
            combo->addItem(entry.first, entry.second);
        // The initial index is set before the signal is connected, so building the tab emits no
        // filtersChanged.
        combo->setCurrentIndex(spec.initial);
        decorateField(combo, spec.label);
        addDropdownArrow(combo);
        // The buddy ties the label to its combo, so the label can name and focus the combo.
        label->setBuddy(combo);
        connect(combo, &QComboBox::currentIndexChanged, this, &ReportTab::filtersChanged);
        boxLayout->addWidget(combo);
        m_dropdowns << combo;
        // Stretch 1 on every box gives the drop-downs equal widths in the row layout.
        m_dropdownLayout->addWidget(box, 1);
    }
    body->addWidget(dropdowns);
    body->addWidget(makeRangeField(card));
    return card;
}

QWidget *ReportTab::makeRangeField(QWidget *parent)
{
    auto *field = new RangeField(parent);
    // The tab does not open the picker itself; it asks the screen, which later calls setRange.
    connect(field, &QAbstractButton::clicked, this, &ReportTab::pickRangeRequested);
    m_rangeField = field;
    auto *layout = new QHBoxLayout(field);
    layout->setContentsMargins(14, 10, 8, 10);
    layout->setSpacing(12);
    layout->addWidget(iconLabel(QStringLiteral("calendar_month"), AppColors::navy, 22, field));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(roleLabel(QStringLiteral("Tarih Aralığı"), QStringLiteral("filter-label"), field));
    m_rangeValue = roleLabel(QString(), QStringLiteral("range-value"), field);
    texts->addWidget(m_rangeValue);
    layout->addLayout(texts, 1);
    m_rangeButton = new QToolButton(field);
    m_rangeButton->setAutoRaise(true);
    m_rangeButton->setCursor(Qt::PointingHandCursor);
    m_rangeButton->setIconSize(QSize(22, 22));
    // The small button has two roles. With a range set it clears the range and announces the
    // change; without one it does what a click on the row does.
    connect(m_rangeButton, &QToolButton::clicked, this, [this] {
        if (m_range) {
            setRange(std::nullopt);
            Q_EMIT filtersChanged();
        } else {
            Q_EMIT pickRangeRequested();
        }
    });
    layout->addWidget(m_rangeButton);
    // Called once here so a new tab starts in the "all dates" state with the matching icon and
    // texts.
    updateRangeField();
    return field;
}

QWidget *ReportTab::makeResult()
{
    auto *card = new Card(this, 22, 18);
    QVBoxLayout *body = card->body();
    body->setSpacing(12);
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    auto *badge = new QLabel(card);
    badge->setFixedSize(48, 48);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(Icons::pixmap(QStringLiteral("description"), AppColors::navy, 26, 2.0));
    setStyleRole(badge, QStringLiteral("icon-tile"));
    row->addWidget(badge, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_count = roleLabel(QString(), QStringLiteral("card-title"), card);
    m_count->setObjectName(QStringLiteral("resultCount"));
    m_line = roleLabel(QString(), QStringLiteral("body"), card);
    m_line->setObjectName(QStringLiteral("resultLine"));
    texts->addWidget(m_count);
    texts->addWidget(m_line);
    row->addLayout(texts, 1);
    body->addLayout(row);
    m_download = new BusyButton(QStringLiteral("PDF İndir"), QStringLiteral("download"), BusyButton::Variant::Filled, card);
    m_download->setAccessibleName(QStringLiteral("PDF İndir"));
    m_download->setMinimumHeight(50);
    connect(m_download, &QPushButton::clicked, this, &ReportTab::downloadRequested);
    body->addWidget(m_download);
    return card;
}

QWidget *ReportTab::makePreview()
{
    auto *card = new Card(this, 22, 18);
    card->setAccessibleName(QStringLiteral("PDF Önizleme Listesi"));
    QVBoxLayout *body = card->body();
    body->setSpacing(10);
    body->addWidget(roleLabel(QStringLiteral("PDF Önizleme Listesi"), QStringLiteral("card-title-navy"), card));
    auto *rows = new QWidget(card);
    m_previewRows = new QVBoxLayout(rows);
    m_previewRows->setContentsMargins(0, 0, 0, 0);
    m_previewRows->setSpacing(0);
    body->addWidget(rows);
    return card;
}

QWidget *ReportTab::makePreviewRow(const ReportPreviewRow &row, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(12);
    QWidget *leading = nullptr;
    // Photo rows load their picture by path with a placeholder icon; the other two kinds draw the
    // icon on a tinted square.
    if (row.leading == ReportPreviewRow::Leading::Photo) {
        SafeNetworkImage::Options options;
        options.imagePath = row.photoUrl;
        options.width = 48;
        options.height = 48;
        options.cornerRadius = 12;
        options.placeholderIcon = QStringLiteral("broken_image");
        leading = new SafeNetworkImage(options, widget);
        leading->setFixedSize(48, 48);
    } else {
        auto *badge = new QLabel(widget);
        badge->setFixedSize(48, 48);
        badge->setAlignment(Qt::AlignCenter);
        badge->setPixmap(Icons::pixmap(row.icon, row.color, 24, 2.0));
        QColor pale = row.color;
        // Badge rows get a stronger tint (alpha 36) and radius 24, half the 48-pixel side, which
        // makes a circle; Icon rows get alpha 24 and radius 12.
        pale.setAlpha(row.leading == ReportPreviewRow::Leading::Badge ? 36 : 24);
        badge->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,%4); border-radius: %5px;")
                                 .arg(pale.red()).arg(pale.green()).arg(pale.blue()).arg(pale.alpha())
                                 .arg(row.leading == ReportPreviewRow::Leading::Badge ? 24 : 12));
        leading = badge;
    }
    layout->addWidget(leading, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Each line at most two lines long, the second ending with an ellipsis when the text goes on.
    auto clamped = [widget](const QString &text, const QString &role) {
        auto *label = new ClampedLabel(2, widget);
        setStyleRole(label, role);
        label->setFullText(text);
        return label;
    };
    QLabel *first = clamped(row.first, QStringLiteral("value"));
    first->setObjectName(QStringLiteral("previewFirstLine"));
    QLabel *second = clamped(row.second, QStringLiteral("muted"));
    second->setObjectName(QStringLiteral("previewSecondLine"));
    texts->addWidget(first);
    texts->addWidget(second);
    layout->addLayout(texts, 1);
    // One accessible name per row joins both lines, so a screen reader reads the row as a unit.
    widget->setAccessibleName(row.first + QStringLiteral(", ") + row.second);
    return widget;
}

void ReportTab::showLoading()
{
    m_stack->setCurrentIndex(0);
}

void ReportTab::showError(const QString &details)
{
    // The tab's own error text comes first, then the technical details on a new line.
    m_error->setText(m_spec.errorText + QLatin1Char('\n') + details);
    m_stack->setCurrentIndex(1);
}

void ReportTab::showResult(const ReportTabResult &result)
{
    m_stack->setCurrentIndex(2);
    m_count->setText(DisplayText::count(result.count) + QStringLiteral(" kayıt PDF dosyasına eklenecek"));
    m_line->setText(result.resultLine);
    // While a report runs, the button stays as setBusy left it; setBusy re-enables it afterwards.
    if (!m_download->isBusy())
        m_download->setEnabled(result.count > 0);

    // Each refresh removes every old row and divider. Widgets are deleted later, and layout items
    // are deleted now.
    while (QLayoutItem *item = m_previewRows->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_previewTexts.clear();
    QWidget *host = m_previewRows->parentWidget();
    // An empty result shows only emptyText, with no rows and no "+ N" line.
    if (result.count == 0) {
        QLabel *empty = roleLabel(m_spec.emptyText, QString(), host);
        empty->setObjectName(QStringLiteral("previewEmpty"));
        m_previewRows->addWidget(empty);
        m_previewTexts << m_spec.emptyText;
        return;
    }
    // At most previewLimit rows are shown, with a divider before every row but the first.
    for (int i = 0; i < result.preview.size() && i < previewLimit; ++i) {
        if (i > 0) {
            auto *line = new QFrame(host);
            line->setFixedHeight(1);
            setStyleRole(line, QStringLiteral("divider-line"));
            m_previewRows->addWidget(line);
        }
        m_previewRows->addWidget(makePreviewRow(result.preview[i], host));
        m_previewTexts << result.preview[i].first + QLatin1Char('\n') + result.preview[i].second;
    }
    // The tail line counts the records that have no row, e.g. 13 records show 8 rows and "+ 5
    // ...".
    if (result.count > previewLimit) {
        const QString more = QStringLiteral("+ ") + DisplayText::count(result.count - previewLimit)
                             + QStringLiteral(" kayıt daha PDF dosyasına eklenecek");
        QLabel *label = roleLabel(more, QString(), host);
        label->setObjectName(QStringLiteral("previewMore"));
        m_previewRows->addWidget(label);
        m_previewTexts << more;
    }
}

void ReportTab::setBusy(bool busy)
{
    m_download->setBusy(busy, QStringLiteral("PDF hazırlanıyor..."));
    if (!busy) {
        // The button is enabled again unless the count label starts with "0 ". A label that
        // showResult has never filled is empty, so it counts as having records.
        const bool any = !m_count->text().startsWith(QLatin1String("0 "));
        m_download->setEnabled(any);
    }
}

QString ReportTab::search() const
{
    return m_search->text();
}

QString ReportTab::dropdownValue(int index) const
{
    // QList::value returns null for an index out of range, which becomes an empty string here.
    QComboBox *combo = m_dropdowns.value(index);
    return combo ? combo->currentData().toString() : QString();
}

void ReportTab::setRange(std::optional<DateRange> range)
{
    m_range = range;
    updateRangeField();
}

void ReportTab::updateRangeField()
{
    if (m_range) {
        m_rangeValue->setText(DisplayText::date(m_range->start) + QStringLiteral(" - ") + DisplayText::date(m_range->end));
        m_rangeButton->setIcon(Icons::icon(QStringLiteral("close"), AppColors::label, 22));
        m_rangeButton->setToolTip(QStringLiteral("Tarih filtresini temizle"));
    } else {
        m_rangeValue->setText(QStringLiteral("Tüm tarihler"));
        m_rangeButton->setIcon(Icons::icon(QStringLiteral("arrow_drop_down"), AppColors::label, 22));
        m_rangeButton->setToolTip(QStringLiteral("Tarih seç"));
    }
    // The button's accessible name follows its tooltip, and the field's description follows the
    // shown range, so both stay in step with the state.
    m_rangeButton->setAccessibleName(m_rangeButton->toolTip());
    m_rangeField->setAccessibleDescription(m_rangeValue->text());
}

QString ReportTab::rangeValueText() const
{
    return m_rangeValue->text();
}

QString ReportTab::countText() const
{
    return m_count->text();
}

QString ReportTab::resultLine() const
{
    return m_line->text();
}

QStringList ReportTab::previewTexts() const
{
    return m_previewTexts;
}

QString ReportTab::errorDetails() const
{
    return m_error->text();
}

bool ReportTab::isShowingData() const
{
    return m_stack->currentIndex() == 2;
}

bool ReportTab::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the filter card matter; the event still goes on to the base implementation.
    if (watched == m_filterCard && event->type() == QEvent::Resize)
        updateDropdownDirection();
    return QWidget::eventFilter(watched, event);
}

void ReportTab::updateDropdownDirection()
{
    // The filter is installed before m_dropdownLayout exists, so an early resize must do nothing.
    if (!m_dropdownLayout || !m_filterCard)
        return;
    const bool wide = m_filterCard->width() >= kSideBySideWidth;
    m_dropdownLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

} // namespace lidora

#pragma once

#include "features/raporlar/domain/report_filters.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace lidora {

class BusyButton;

// One drop-down of a tab's filter card: its label and its entries (label, value).
struct ReportDropdown
{
    QString label;
    QList<QPair<QString, QString>> entries;
    int initial = 0;
};

// One row of the preview card: a leading picture (a photo, a round badge or a plain icon), a bold
// first line and a grey second line.
struct ReportPreviewRow
{
    enum class Leading { Photo, Badge, Icon };
    Leading leading = Leading::Icon;
    QString photoUrl;
    QString icon;
    QColor color;
    QString first;
    QString second;
};

// What a tab shows for its filtered list.
struct ReportTabResult
{
    int count = 0;
    QString resultLine;
    QList<ReportPreviewRow> preview; // the first rows only
};

// The texts and filters that make one tab of the reports screen.
struct ReportTabSpec
{
    QString loadingText;
    QString errorText;
    QString searchHint;
    QString emptyText;
    QString introTitle;
    QString introText;
    QString introIcon;
    QColor introColor;
    QList<ReportDropdown> dropdowns;
};

// One tab of the reports screen: loading, error or the four cards (intro, filters, result, preview).
// The tab keeps its filters; the screen computes the result and runs the report.
class ReportTab : public QWidget
{
    Q_OBJECT
public:
    static constexpr int previewLimit = 8;

    explicit ReportTab(ReportTabSpec spec, QWidget *parent = nullptr);

    void showLoading();
    void showError(const QString &details);
    void showResult(const ReportTabResult &result);
    void setBusy(bool busy);

    QString search() const;
    QString dropdownValue(int index) const;
    std::optional<DateRange> range() const { return m_range; }
    void setRange(std::optional<DateRange> range);

    // For tests and the screen.
    QLineEdit *searchField() const { return m_search; }
    QComboBox *dropdown(int index) const { return m_dropdowns.value(index); }
    BusyButton *downloadButton() const { return m_download; }
    QWidget *rangeField() const { return m_rangeField; }
    QToolButton *rangeButton() const { return m_rangeButton; }
    QString rangeValueText() const;
    QString countText() const;
    QString resultLine() const;
    QStringList previewTexts() const; // "first\nsecond" per row, then the "+ N ..." line
    QString errorDetails() const;
    bool isShowingData() const;

Q_SIGNALS:
    void filtersChanged();
    void downloadRequested();
    void retryRequested();
    void pickRangeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeIntro();
    QWidget *makeFilters();
    QWidget *makeResult();
    QWidget *makePreview();
    QWidget *makeRangeField(QWidget *parent);
    QWidget *makePreviewRow(const ReportPreviewRow &row, QWidget *parent);
    void updateRangeField();
    void updateDropdownDirection();

    ReportTabSpec m_spec;
    QStackedWidget *m_stack;
    QLabel *m_loadingText = nullptr;
    QLabel *m_error = nullptr;
    QLineEdit *m_search = nullptr;
    QList<QComboBox *> m_dropdowns;
    QBoxLayout *m_dropdownLayout = nullptr;
    QWidget *m_filterCard = nullptr;
    QWidget *m_rangeField = nullptr;
    QLabel *m_rangeValue = nullptr;
    QToolButton *m_rangeButton = nullptr;
    std::optional<DateRange> m_range;
    QLabel *m_count = nullptr;
    QLabel *m_line = nullptr;
    BusyButton *m_download = nullptr;
    QVBoxLayout *m_previewRows = nullptr;
    QStringList m_previewTexts;
};

} // namespace lidora

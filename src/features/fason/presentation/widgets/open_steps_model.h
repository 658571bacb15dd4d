#pragma once

#include "core/utils/search_text_index.h"
#include "features/fason/domain/fason_figures.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <vector>

namespace lidora::fason {

// The open steps as list rows: a header row per subcontractor (name, open totals per unit, waste rate)
// followed by one row per open step. Header rows are not enabled, so the keyboard and the pointer land
// on steps only, and Enter always opens one work order. A search keeps the steps whose subcontractor,
// item, order code or route description contain the text, with their headers; the searched texts are
// prepared once per figures.
class OpenStepsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { IsHeaderRole = Qt::UserRole + 1, OrderIdRole, OverdueRole };

    explicit OpenStepsModel(QObject *parent = nullptr);

    void setFigures(OpenFigures figures);
    const OpenFigures &figures() const { return m_figures; }
    // The query exactly as typed.
    void setQuery(const QString &query);
    QString query() const { return m_query; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    bool isHeader(int row) const;
    // The first or last shown step of its subcontractor (the card's rounded corners).
    bool isLastOfPartner(int row) const;
    const PartnerOpenSteps &partnerAt(int row) const;
    // nullptr for a header row.
    const OpenStep *stepAt(int row) const;
    // How many steps the rows show.
    int shownSteps() const { return m_shownSteps; }

    // The texts of the rows (painted, and read by screen readers).
    static QString headerTitle(const PartnerOpenSteps &partner);
    static QString headerDetails(const PartnerOpenSteps &partner);
    // "2 açık sevk · Açıkta: 400 ADET · 90 KG" (the painted line; rate and late count are pills).
    static QString openText(const PartnerOpenSteps &partner);
    static QString stepTitle(const OpenStep &step);
    static QString stepDetails(const OpenStep &step);
    static QString headerAccessibleText(const PartnerOpenSteps &partner);
    static QString stepAccessibleText(const PartnerOpenSteps &partner, const OpenStep &step);

private:
    struct Row
    {
        int partner;
        int step; // -1 for the header
        bool last;
    };
    void rebuildRows();

    OpenFigures m_figures;
    SearchTextIndex m_index;
    std::vector<std::pair<int, int>> m_slots; // search slot -> (partner, step)
    QList<Row> m_rows;
    QString m_query;
    int m_shownSteps = 0;
};

} // namespace lidora::fason

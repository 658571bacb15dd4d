#pragma once

#include "features/fason/domain/fason_figures.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace lidora::fason {

// The waste figures as a table: one line per subcontractor, process and unit, with the steps, the
// quantities sent, received and lost, and the waste rate ("-" when nothing was sent). Its texts are
// wasteColumnHeaders() and wasteRowCells() (fason_texts.h), which the report prints too.
class WasteTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { PartnerColumn, ProcessColumn, UnitColumn, StepsColumn, SentColumn, ReceivedColumn, WasteColumn, RateColumn, ColumnCount };

    explicit WasteTableModel(QObject *parent = nullptr);

    void setRows(const QList<WasteRow> &rows);
    const QList<WasteRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<WasteRow> m_rows;
};

} // namespace lidora::fason

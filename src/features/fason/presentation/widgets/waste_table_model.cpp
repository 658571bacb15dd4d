/*
 * Serves the waste rows to Qt views as a flat table. setRows swaps the whole list inside a model
 * reset, data and headerData take their texts from wasteRowCells and wasteColumnHeaders, and
 * alignment sets the text alignment for both cells and headers.
 */
#include "features/fason/presentation/widgets/waste_table_model.h"

#include "features/fason/domain/fason_texts.h"

namespace lidora::fason {

namespace {

QVariant alignment(int column)
{
    // Columns from StepsColumn onward hold numbers and align right; partner, process and unit
    // align left. For example, column 3 gives AlignRight | AlignVCenter.
    const Qt::Alignment align = (column >= WasteTableModel::StepsColumn ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    return QVariant(align.toInt());
}

} // namespace

WasteTableModel::WasteTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void WasteTableModel::setRows(const QList<WasteRow> &rows)
{
    // The reset makes views drop every index and ask again for counts and data, so a list of any
    // length can replace the old one.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int WasteTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent would be a child level, and it has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int WasteTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WasteTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= ColumnCount)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // value() gives an empty QVariant when wasteRowCells yields fewer cells than the column
        // index.
        return wasteRowCells(m_rows.at(index.row())).value(index.column());
    case Qt::TextAlignmentRole:
        return alignment(index.column());
    default:
        return {};
    }
}

QVariant WasteTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return wasteColumnHeaders().value(section);
    if (role == Qt::TextAlignmentRole)
        return alignment(section);
    return {};
}

} // namespace lidora::fason

/*
 * Turns OpenFigures into flat list rows for a card view. setFigures takes the figures and builds a
 * search index with one key per step. Beside it sits a slot table that maps each key's position to
 * a (partner, step) pair. rebuildRows then emits a header and step rows from either all slots or
 * only the index's matches. setQuery reruns only rebuildRows. Both wrap the change in a model
 * reset, so views fetch every row again. The static text helpers are shared with the delegate and
 * with screen readers.
 */
#include "features/fason/presentation/widgets/open_steps_model.h"

#include "features/fason/domain/fason_texts.h"

#include <QStringList>

namespace lidora::fason {

OpenStepsModel::OpenStepsModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void OpenStepsModel::setFigures(OpenFigures figures)
{
    beginResetModel();
    m_figures = std::move(figures);
    m_index.clear();
    m_slots.clear();
    m_index.reserve(m_figures.stepCount * 96, static_cast<std::size_t>(m_figures.stepCount));
    m_slots.reserve(static_cast<std::size_t>(m_figures.stepCount));
    for (int p = 0; p < m_figures.partners.size(); ++p) {
        const PartnerOpenSteps &partner = m_figures.partners.at(p);
        for (int s = 0; s < partner.steps.size(); ++s) {
            const OpenStep &step = partner.steps.at(s);
            // Each key is appended in the same order as its slot, so slot i of the index names
            // m_slots[i].
            m_index.append(SearchTextIndex::keyOf({partner.partner.code, partner.partner.name, step.stockCode, step.stockName,
                                                   step.orderCode, step.process}));
            m_slots.emplace_back(p, s);
        }
    }
    rebuildRows();
    endResetModel();
}

void OpenStepsModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    beginResetModel();
    m_query = query;
    rebuildRows();
    endResetModel();
}

void OpenStepsModel::rebuildRows()
{
    m_rows.clear();
    m_shownSteps = 0;
    // A query of spaces only counts as empty and shows every step. Matching uses the lowercased
    // UTF-8 text.
    const QByteArray needle = m_query.trimmed().toLower().toUtf8();
    // A header is added whenever the partner differs from the previous row, and the row before it
    // is marked as closing its card. Slots (0,0), (0,1), (1,0) give: header 0, step, step (last),
    // header 1, step (last).
    auto addStep = [this](int p, int s) {
        if (m_rows.isEmpty() || m_rows.constLast().partner != p) {
            if (!m_rows.isEmpty())
                m_rows.last().last = true;
            m_rows.append(Row{p, -1, false});
        }
        m_rows.append(Row{p, s, false});
        ++m_shownSteps;
    };
    if (needle.isEmpty()) {
        for (const auto &[p, s] : m_slots)
            addStep(p, s);
    } else {
        m_index.forEachMatch(needle, [&](std::size_t slot) { addStep(m_slots[slot].first, m_slots[slot].second); });
    }
    // This closes the final card. With no matches there are no rows and nothing to mark.
    if (!m_rows.isEmpty())
        m_rows.last().last = true;
}

int OpenStepsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

bool OpenStepsModel::isHeader(int row) const
{
    // A step index below zero marks a header; a row out of range is neither a header nor a last
    // row.
    return row >= 0 && row < m_rows.size() && m_rows.at(row).step < 0;
}

bool OpenStepsModel::isLastOfPartner(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).last;
}

const PartnerOpenSteps &OpenStepsModel::partnerAt(int row) const
{
    return m_figures.partners.at(m_rows.at(row).partner);
}

const OpenStep *OpenStepsModel::stepAt(int row) const
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).step < 0)
        return nullptr;
    return &partnerAt(row).steps.at(m_rows.at(row).step);
}

Qt::ItemFlags OpenStepsModel::flags(const QModelIndex &index) const
{
    // Header rows get no flags at all, so they can be neither focused nor selected.
    if (!index.isValid() || isHeader(index.row()))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant OpenStepsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const PartnerOpenSteps &partner = partnerAt(index.row());
    const OpenStep *step = stepAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return step ? stepTitle(*step) : headerTitle(partner);
    case Qt::AccessibleTextRole:
        return step ? stepAccessibleText(partner, *step) : headerAccessibleText(partner);
    case IsHeaderRole:
        return step == nullptr;
    case OrderIdRole:
        // A header, or a step without an order id, returns an empty QVariant.
        return step && step->orderId ? QVariant(*step->orderId) : QVariant();
    case OverdueRole:
        return step && step->overdue;
    default:
        return {};
    }
}

QString OpenStepsModel::headerTitle(const PartnerOpenSteps &partner)
{
    return partner.partner.text();
}

QString OpenStepsModel::openText(const PartnerOpenSteps &partner)
{
    // The count uses all of the subcontractor's open steps, not only those the search kept.
    return QStringLiteral("%1 açık sevk · Açıkta: %2").arg(partner.steps.size()).arg(unitsText(partner.totals));
}

QString OpenStepsModel::headerDetails(const PartnerOpenSteps &partner)
{
    QString text = openText(partner) + QStringLiteral(" · Fire oranı: ") + rateText(partner.wasteRate);
    if (partner.overdueCount > 0)
        text += QStringLiteral(" · %1 gecikmiş").arg(partner.overdueCount);
    return text;
}

QString OpenStepsModel::stepTitle(const OpenStep &step)
{
    // The result is "code - name", either one alone, or "-" when both are blank after trimming.
    QString text = step.stockCode.trimmed();
    const QString name = step.stockName.trimmed();
    if (!name.isEmpty())
        text = text.isEmpty() ? name : text + QStringLiteral(" - ") + name;
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString OpenStepsModel::stepDetails(const OpenStep &step)
{
    // Missing values still hold their place: a step with no order code and no sent day reads "- ·
    // 3. adım · Sevk: -". The route description is added only when it is present.
    QStringList parts{step.orderCode.isEmpty() ? QStringLiteral("-") : step.orderCode,
                      QStringLiteral("%1. adım").arg(step.stepNo),
                      QStringLiteral("Sevk: ") + (step.sentDate ? step.sentDate->toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("-"))};
    if (!step.process.isEmpty())
        parts << step.process;
    return parts.join(QStringLiteral(" · "));
}

QString OpenStepsModel::headerAccessibleText(const PartnerOpenSteps &partner)
{
    return headerTitle(partner) + QStringLiteral(", ") + headerDetails(partner);
}

QString OpenStepsModel::stepAccessibleText(const PartnerOpenSteps &partner, const OpenStep &step)
{
    QStringList parts{stepTitle(step), quantityText(step.quantity, step.unit), stepDetails(step),
                      daysOutText(step.daysOut), partner.partner.text()};
    if (step.overdue)
        parts.insert(0, overdueText());
    return parts.join(QStringLiteral(", "));
}

} // namespace lidora::fason

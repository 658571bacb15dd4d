/*
 * Turns each row's status into a one-byte id. prepare walks the list once, adds each new status to
 * m_names and stores that status's index for the row. clear resets everything so prepare can run
 * again on a new list.
 */
#include "features/malzeme/presentation/widgets/work_order_status_column.h"

namespace lidora {

namespace {

// A std::uint8_t id holds 0 to 255, so at most 256 distinct statuses fit.
constexpr qsizetype kMostStatuses = 256;

} // namespace

void WorkOrderStatusColumn::clear()
{
    m_ready = false;
    m_tooMany = false;
    m_names.clear();
    m_ids.clear();
}

void WorkOrderStatusColumn::prepare(const WorkOrderList &orders)
{
    if (m_ready || m_tooMany)
        return;
    m_ids.resize(static_cast<std::size_t>(orders.size()));
    qsizetype last = -1;
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const QString &status = orders.at(i).status;
        // Neighbours usually share a status, and a list's statuses are usually one shared text each.
        if (last < 0 || status != m_names.at(last)) {
            last = m_names.indexOf(status);
            if (last < 0) {
                // A 257th distinct status cannot fit in a byte. The column is emptied and
                // m_tooMany makes every later prepare return at once until clear.
                if (m_names.size() == kMostStatuses) {
                    clear();
                    m_tooMany = true;
                    return;
                }
                m_names.append(status);
                last = m_names.size() - 1;
            }
        }
        m_ids[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(last);
    }
    m_ready = true;
}

int WorkOrderStatusColumn::idOf(const QString &status) const
{
    return static_cast<int>(m_names.indexOf(status));
}

} // namespace lidora

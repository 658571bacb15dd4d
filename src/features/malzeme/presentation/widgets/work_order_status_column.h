#pragma once

#include "features/malzeme/data/models/work_order_model.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

namespace lidora {

// The status of every order of a list as one byte, in list order, so that a status filter reads a
// byte per row instead of reaching into each record: with a long list that walk was most of a
// keystroke. Made once per list, when a status filter first needs it.
class WorkOrderStatusColumn
{
public:
    // Forgets the statuses (the list changed).
    void clear();
    // Reads the statuses of `orders` unless they are read already. A list with more distinct statuses
    // than a byte can tell is left unread; `isReady()` then stays false.
    void prepare(const WorkOrderList &orders);
    bool isReady() const { return m_ready; }

    // The number standing for `status` (compared exactly), or -1 when no order has it.
    int idOf(const QString &status) const;
    int at(std::size_t position) const { return m_ids[position]; }

private:
    bool m_ready = false;
    bool m_tooMany = false;
    QList<QString> m_names;
    std::vector<std::uint8_t> m_ids;
};

} // namespace lidora

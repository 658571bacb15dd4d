/*
 * Builds two reports from work-order steps: the steps still out at partners, per partner with days
 * out and an overdue flag, and the waste of steps received within a date range, by partner,
 * process and unit. One FigureBuilder pass reads every step once, turns partners, units and
 * processes into dense integer indexes and caches local day starts; then openFigures or
 * wasteFigures turns its accumulators into sorted lists. setToday and setRange must run before
 * run, because they set the day counts and the receipt window. summarise rolls waste rows up per
 * partner and overall, and matching filters rows by text and summarises them again.
 */
#include "features/fason/domain/fason_figures.h"

#include "core/utils/iso_time.h"
#include "features/malzeme/domain/work_order_rules.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QStringView>

#include <algorithm>
#include <vector>

namespace lidora::fason {

namespace {

// Milliseconds in one UTC day, used to turn epoch milliseconds into UTC day numbers.
constexpr qint64 kDayMs = 86400000;

qint64 floorDiv(qint64 a, qint64 b)
{
    // Rounds toward negative infinity rather than toward zero: floorDiv(-1, kDayMs) gives 0 - 1 =
    // -1. A moment just before the epoch therefore lands on day -1, where plain division would
    // give day 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Counts the year from March, so any leap day is the last day of its year. Trace for
    // 1970-01-01: y = 1969, era = 4, yoe = 369, doy = 306, doe = 135080; 4 * 146097 + 135080 =
    // 719468, and subtracting 719468 gives day 0.
    y -= m <= 2 ? 1 : 0;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

// Calendar days in local time. The local start of each day is asked of Qt once and kept, so that a
// list of many steps costs a few time-zone conversions per distinct day, not one per step.
class LocalDays
{
public:
    // The local calendar day (days since 1970-01-01) of a moment.
    qint64 dayOf(qint64 ms)
    {
        // Example for a zone three hours ahead of UTC: 22:00 UTC is 01:00 local time on the next
        // day. The next day's local start is 21:00 UTC, which is not after that moment, so the
        // method returns utcDay + 1.
        const qint64 utcDay = floorDiv(ms, kDayMs);
        // Offsets from UTC stay within a day, so the local day is the UTC day or one of its neighbours.
        if (ms >= startOf(utcDay + 1))
            return utcDay + 1;
        if (ms >= startOf(utcDay))
            return utcDay;
        return utcDay - 1;
    }

    // Inverse of dayOf's numbering: day 0 is 1970-01-01 and negative days fall before it.
    static QDate dateOf(qint64 day) { return QDate(1970, 1, 1).addDays(day); }

private:
    qint64 startOf(qint64 day)
    {
        // Each day number asks Qt for its local midnight once; later calls read the cached value.
        auto it = m_starts.constFind(day);
        if (it == m_starts.constEnd())
            it = m_starts.insert(day, dateOf(day).startOfDay(Qt::LocalTime).toMSecsSinceEpoch());
        return *it;
    }

    // Maps a day number to the epoch milliseconds of that day's local start.
    QHash<qint64, qint64> m_starts;
};

// Small lookup tables that turn the texts and ids of the records into dense indexes once, so the loops
// over the steps compare integers.
class Partners
{
public:
    int indexOf(const WorkOrderStepModel &step)
    {
        // A step with a partner id is keyed by the id alone; a step without one is keyed by its
        // trimmed code and name.
        if (step.toCariId) {
            auto it = m_byId.constFind(*step.toCariId);
            if (it != m_byId.constEnd())
                return *it;
            // add appends the partner first, so the stored value is the new partner's index.
            return m_byId.insert(*step.toCariId, add(step)).value();
        }
        QString key = step.toCariCode.trimmed();
        // The separator keeps code "AB" with name "C" apart from code "A" with name "BC".
        key += QChar(0x1F);
        key += QStringView(step.toCariName).trimmed();
        auto it = m_byText.constFind(key);
        if (it != m_byText.constEnd())
            return *it;
        return m_byText.insert(key, add(step)).value();
    }
    const Partner &at(int index) const { return m_partners[static_cast<std::size_t>(index)]; }
    int size() const { return static_cast<int>(m_partners.size()); }

private:
    int add(const WorkOrderStepModel &step)
    {
        m_partners.push_back(Partner{step.toCariId, step.toCariCode.trimmed(), step.toCariName.trimmed()});
        return size() - 1;
    }

    QHash<qint64, int> m_byId;
    QHash<QString, int> m_byText;
    std::vector<Partner> m_partners;
};

class Units
{
public:
    // m_index caches each raw spelling. m_trimmed maps each trimmed spelling to its single index,
    // so " kg" and "kg" share one index and one stored name.
    int indexOf(const QString &unit)
    {
        auto it = m_index.constFind(unit);
        if (it != m_index.constEnd())
            return *it;
        // The trimmed text is pushed before the lookup; it is popped again when an equal unit
        // already exists, so m_units holds one entry per distinct trimmed unit.
        m_units.push_back(unit.trimmed());
        // Units that differ only by surrounding blanks are one unit.
        const QString &trimmed = m_units.back();
        auto same = m_trimmed.constFind(trimmed);
        int index = static_cast<int>(m_units.size()) - 1;
        if (same != m_trimmed.constEnd()) {
            index = *same;
            m_units.pop_back();
        } else {
            m_trimmed.insert(trimmed, index);
        }
        m_index.insert(unit, index);
        return index;
    }
    const QString &at(int index) const { return m_units[static_cast<std::size_t>(index)]; }

private:
    QHash<QString, int> m_index;
    QHash<QString, int> m_trimmed;
    std::vector<QString> m_units;
};

// Route descriptions: each distinct note is read once. Processes are grouped by their Turkish lower-case
// key and keep the first spelling seen among the steps that are grouped (open steps only show theirs).
class Processes
{
public:
    // text is the note's first line, trimmed. group stays -1 until groupOf first asks for it, so
    // open steps, which only call textOf, never create groups.
    struct Entry
    {
        QString text;
        int group = -1;
    };

    // The step's own description.
    const QString &textOf(const QString &note) { return entryOf(note).text; }

    // The step's process group, created with this step's spelling when it is the first of its group.
    int groupOf(const QString &note)
    {
        Entry &entry = entryOf(note);
        if (entry.group < 0) {
            const QString key = processKey(entry.text);
            auto group = m_groups.constFind(key);
            if (group == m_groups.constEnd()) {
                // An empty description gets the shared "unspecified" label as its group spelling.
                // Its key stays empty, so all empty notes form one group.
                m_spellings.push_back(entry.text.isEmpty() ? unspecifiedProcess() : entry.text);
                m_keys.push_back(key);
                group = m_groups.insert(key, static_cast<int>(m_spellings.size()) - 1);
            }
            entry.group = *group;
        }
        return entry.group;
    }
    const QString &spelling(int group) const { return m_spellings[static_cast<std::size_t>(group)]; }
    const QString &key(int group) const { return m_keys[static_cast<std::size_t>(group)]; }

private:
    // The returned reference points into the hash and is only good until the next new note is
    // inserted; callers copy or use it at once.
    Entry &entryOf(const QString &note)
    {
        auto it = m_notes.find(note);
        if (it == m_notes.end())
            it = m_notes.insert(note, Entry{processOf(note), -1});
        return *it;
    }

    QHash<QString, Entry> m_notes;
    QHash<QString, int> m_groups;
    std::vector<QString> m_spellings;
    std::vector<QString> m_keys;
};

// Sums per unit of one partner (a partner rarely has more than a few units: a short list is enough).
template <typename T>
T &slotFor(std::vector<std::pair<int, T>> &entries, int unit)
{
    // Linear search over a short list; a missing unit gets a value-initialised slot at the end.
    // Its reference is used before any further append.
    for (auto &slot : entries) {
        if (slot.first == unit)
            return slot.second;
    }
    entries.emplace_back(unit, T{});
    return entries.back().second;
}

QCollator turkishCollator()
{
    QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
    // Case-insensitive comparison under Turkish rules. Numeric mode orders digit runs by value, so
    // "9" sorts before "10".
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

// Turns index–quantity pairs into named quantities sorted by unit name under the given collator.
QList<UnitQuantity> unitList(const std::vector<std::pair<int, double>> &entries, const Units &units,
                             const QCollator &collator)
{
    QList<UnitQuantity> list;
    list.reserve(static_cast<qsizetype>(entries.size()));
    for (const auto &slot : entries)
        list.append(UnitQuantity{units.at(slot.first), slot.second});
    std::sort(list.begin(), list.end(),
              [&collator](const UnitQuantity &a, const UnitQuantity &b) { return collator.compare(a.unit, b.unit) < 0; });
    return list;
}

double receivedOf(const WorkOrderStepModel &step)
{
    // A step without a recorded received quantity counts as sent minus waste: sent 100 and waste 4
    // give 96.
    return step.receivedQuantity.value_or(step.sentQuantity - step.wasteQuantity);
}

} // namespace

QString Partner::text() const
{
    return workorder_rules::cariText(code, name);
}

void WasteSums::add(double sentQuantity, double receivedQuantity, double wasteQuantity)
{
    ++steps;
    sent += sentQuantity;
    received += receivedQuantity;
    waste += wasteQuantity;
}

std::optional<double> WasteSums::rate() const
{
    // With nothing sent there is no rate; this also avoids dividing by zero. Example: waste 5 of
    // sent 200 gives 0.025.
    if (sent == 0)
        return std::nullopt;
    return waste / sent;
}

QString unspecifiedProcess()
{
    return QStringLiteral("Belirtilmemiş");
}

QString processOf(const QString &note)
{
    // Only the first line of the note names the process: "Cut\nextra words" gives "Cut".
    QStringView view(note);
    if (const qsizetype end = view.indexOf(QLatin1Char('\n')); end >= 0)
        view = view.left(end);
    return view.trimmed().toString();
}

QString processKey(const QString &process)
{
    QString key = process.trimmed();
    // Turkish casing: I lowers to dotless ı, İ to i; everything else by the language-neutral rules.
    for (QChar &c : key) {
        if (c == QLatin1Char('I'))
            c = QChar(0x0131);
        else if (c == QChar(0x0130))
            c = QLatin1Char('i');
    }
    return key.toLower();
}

std::optional<double> combinedRate(const QList<WasteSums> &perUnit)
{
    // Averages the per-unit rates, weighting each by its step count. Quantities in different units
    // cannot be added, so they are not summed. Example: 0.1 over 3 steps and 0.2 over 1 step give
    // (0.3 + 0.2) / 4 = 0.125.
    double weighted = 0;
    int steps = 0;
    for (const WasteSums &sums : perUnit) {
        const std::optional<double> rate = sums.rate();
        if (!rate || sums.steps <= 0)
            continue;
        weighted += *rate * sums.steps;
        steps += sums.steps;
    }
    // Also reached when every unit had nothing sent, and so had no rate.
    if (steps == 0)
        return std::nullopt;
    return weighted / steps;
}

namespace {

inline int digit(char16_t c)
{
    // Returns -1 for any non-digit, which makes the caller reject the stamp.
    return c >= u'0' && c <= u'9' ? c - u'0' : -1;
}

// The server's own form "yyyy-MM-ddTHH:mm:ssZ", read at fixed places (most stamps take this path).
std::optional<qint64> parseUtcStamp(const char16_t *c)
{
    // Positions of the fourteen digits; positions 4, 7, 10, 13 and 16 hold the separators, which
    // are checked below. The caller guarantees twenty characters.
    static constexpr int places[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18};
    int d[14];
    for (int i = 0; i < 14; ++i) {
        d[i] = digit(c[places[i]]);
        if (d[i] < 0)
            return std::nullopt;
    }
    if (c[4] != u'-' || c[7] != u'-' || c[10] != u'T' || c[13] != u':' || c[16] != u':')
        return std::nullopt;
    const int year = d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3];
    const int month = d[4] * 10 + d[5];
    const int day = d[6] * 10 + d[7];
    const int hour = d[8] * 10 + d[9];
    const int minute = d[10] * 10 + d[11];
    const int second = d[12] * 10 + d[13];
    // Range checks reject values such as month 13 or second 60. Any rejection sends the text to
    // the general reader instead.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // Only days above 28 can be invalid for their month, so the calendar check runs just for them:
    // 2023-02-30 is rejected.
    if (day > 28 && !QDate::isValid(year, month, day))
        return std::nullopt;
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kDayMs
           + (hour * 3600 + minute * 60 + second) * qint64(1000);
}

} // namespace

std::optional<qint64> parseIsoMs(const QString &text)
{
    // The server's usual stamp, "2025-03-05T14:05:00Z", read without building a date-time object
    // (the figures read every step of every order); anything else goes through the program's one
    // reader of time stamps.
    if (text.size() == 20 && (text.at(19) == QLatin1Char('Z') || text.at(19) == QLatin1Char('z')))
        if (const std::optional<qint64> fast = parseUtcStamp(reinterpret_cast<const char16_t *>(text.constData())))
            return fast;
    // Reached for other lengths, for stamps with offsets and for fast-path rejections; the result
    // is empty when parseIsoTime cannot read the text either.
    const std::optional<QDateTime> moment = parseIsoTime(text);
    if (!moment)
        return std::nullopt;
    return moment->toMSecsSinceEpoch();
}

namespace {

// Both figures in one pass over the steps: each step is read once, whichever figures want it.
class FigureBuilder
{
public:
    // The flags say which figures run collects. setRange may still turn the waste figures off.
    FigureBuilder(bool open, bool waste)
        : m_wantOpen(open)
        , m_wantWaste(waste)
    {
    }

    void setToday(const QDateTime &now, int overdueDays)
    {
        // Today as a local day number; addOpen subtracts each step's sent day from it.
        m_today = m_days.dayOf(now.toMSecsSinceEpoch());
        m_overdueDays = overdueDays;
    }

    void setRange(const QDate &first, const QDate &last)
    {
        m_first = first;
        m_last = last;
        // An invalid or reversed range disables the waste figures, so run collects no receipts for
        // them.
        if (!first.isValid() || !last.isValid() || last < first) {
            m_wantWaste = false;
            return;
        }
        m_fromMs = first.startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
        // The window is half-open, from the first day's local start to the local start of the day
        // after the last day, so a receipt at 23:59 on the last day counts.
        m_untilMs = last.addDays(1).startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
    }

    void run(const WorkOrderList &orders)
    {
        for (const WorkOrderModel &order : orders) {
            if (order.steps.isEmpty())
                continue;
            // Decided once per order: unreceived steps count as open only while the order is
            // active.
            const bool active = m_wantOpen && workorder_rules::isActive(order);
            int unit = -1;
            for (const WorkOrderStepModel &step : order.steps) {
                const bool received = workorder_rules::stepReceived(step);
                if (!received && !active)
                    continue;
                // The order's unit index is looked up at most once per order, and only when one of
                // its steps is used.
                if (unit < 0)
                    unit = m_units.indexOf(order.unit);
                const int p = m_partners.indexOf(step);
                if (received) {
                    // Received steps also feed the partner's per-unit sums, which give the waste
                    // rate shown beside its open steps.
                    if (m_wantOpen)
                        slotFor(accFor(p).received, unit).add(step.sentQuantity, receivedOf(step), step.wasteQuantity);
                    if (m_wantWaste)
                        addReceipt(step, p, unit);
                } else {
                    addOpen(order, step, p, unit);
                }
            }
        }
    }

    // Moves the open steps out of the accumulators, so it gives its full result only on the first
    // call.
    OpenFigures openFigures()
    {
        OpenFigures figures;
        for (int p = 0; p < static_cast<int>(m_accs.size()); ++p) {
            Acc &acc = m_accs[static_cast<std::size_t>(p)];
            // Partners with only received steps, or with no accumulator at all, are left out.
            if (acc.steps.isEmpty())
                continue;
            // Oldest first; steps whose time cannot be read go last.
            std::stable_sort(acc.steps.begin(), acc.steps.end(), [](const OpenStep &a, const OpenStep &b) {
                // Places a step with a readable time before one without, and otherwise orders by
                // time.
                if (a.sentMs.has_value() != b.sentMs.has_value())
                    return a.sentMs.has_value();
                return a.sentMs.value_or(0) < b.sentMs.value_or(0);
            });
            PartnerOpenSteps partner;
            partner.partner = m_partners.at(p);
            partner.totals = unitList(acc.open, m_units, m_collator);
            QList<WasteSums> perUnit;
            for (const auto &entry : acc.received)
                perUnit.append(entry.second);
            partner.wasteRate = combinedRate(perUnit);
            partner.overdueCount = static_cast<int>(
                std::count_if(acc.steps.cbegin(), acc.steps.cend(), [](const OpenStep &s) { return s.overdue; }));
            partner.steps = std::move(acc.steps);
            figures.stepCount += static_cast<int>(partner.steps.size());
            figures.overdueCount += partner.overdueCount;
            figures.partners.append(std::move(partner));
        }
        const QCollator &collator = m_collator;
        // Partners with the oldest open step come first, partners whose first step has no readable
        // time come last, and ties go by partner text. constFirst always has a step, because
        // partners without steps were skipped.
        std::stable_sort(figures.partners.begin(), figures.partners.end(),
                         [&collator](const PartnerOpenSteps &a, const PartnerOpenSteps &b) {
            const std::optional<qint64> &x = a.steps.constFirst().sentMs;
            const std::optional<qint64> &y = b.steps.constFirst().sentMs;
            if (x.has_value() != y.has_value())
                return x.has_value();
            if (x && *x != *y)
                return *x < *y;
            return collator.compare(a.partner.text(), b.partner.text()) < 0;
        });
        return figures;
    }

    WasteFigures wasteFigures()
    {
        // Rows by partner, process and unit.
        std::vector<QString> partnerTexts;
        // Partner texts are built once here, so the comparator does not rebuild them on every
        // comparison.
        partnerTexts.reserve(static_cast<std::size_t>(m_partners.size()));
        for (int p = 0; p < m_partners.size(); ++p)
            partnerTexts.push_back(m_partners.at(p).text());
        const QCollator &collator = m_collator;
        std::sort(m_groups.begin(), m_groups.end(), [&](const Group &a, const Group &b) {
            if (a.partner != b.partner) {
                const int c = collator.compare(partnerTexts[static_cast<std::size_t>(a.partner)],
                                               partnerTexts[static_cast<std::size_t>(b.partner)]);
                // When two texts compare equal, the index decides, which keeps the order fixed
                // from run to run.
                return c != 0 ? c < 0 : a.partner < b.partner;
            }
            if (a.process != b.process) {
                const int c = collator.compare(m_processes.key(a.process), m_processes.key(b.process));
                return c != 0 ? c < 0 : a.process < b.process;
            }
            return collator.compare(m_units.at(a.unit), m_units.at(b.unit)) < 0;
        });
        QList<WasteRow> rows;
        rows.reserve(static_cast<qsizetype>(m_groups.size()));
        for (const Group &group : m_groups)
            rows.append(WasteRow{m_partners.at(group.partner), m_processes.spelling(group.process), m_units.at(group.unit),
                                 group.sums});
        // Turns the sorted rows into per-partner and overall totals.
        return summarise(std::move(rows), m_first, m_last);
    }

private:
    // One per partner index: its open steps, its open quantity per unit and its received sums per
    // unit.
    struct Acc
    {
        QList<OpenStep> steps;
        std::vector<std::pair<int, double>> open;
        std::vector<std::pair<int, WasteSums>> received;
    };
    struct Group
    {
        int partner;
        int process;
        int unit;
        WasteSums sums;
    };

    Acc &accFor(int p)
    {
        // Grows on demand, so the vector may be shorter than the number of partners.
        if (p >= static_cast<int>(m_accs.size()))
            m_accs.resize(static_cast<std::size_t>(p) + 1);
        return m_accs[static_cast<std::size_t>(p)];
    }

    void addOpen(const WorkOrderModel &order, const WorkOrderStepModel &step, int p, int unit)
    {
        OpenStep open;
        open.orderId = order.id;
        open.stepId = step.id;
        open.orderCode = order.code;
        open.stockCode = order.stockCode;
        open.stockName = order.stockName;
        open.process = m_processes.textOf(step.note);
        open.stepNo = step.stepNo;
        open.quantity = step.sentQuantity;
        open.unit = m_units.at(unit);
        open.sentAt = step.sentAt;
        // An unreadable time leaves sentDate and daysOut empty and overdue unset. Such a step goes
        // last in sorting and is not counted as overdue.
        open.sentMs = parseIsoMs(step.sentAt);
        if (open.sentMs) {
            const qint64 sentDay = m_days.dayOf(*open.sentMs);
            open.sentDate = LocalDays::dateOf(sentDay);
            // Example: sent on day 100, today 105 and overdueDays 3 give 5 days out, which is
            // overdue. A sent day in the future gives 0.
            open.daysOut = static_cast<int>(std::max<qint64>(0, m_today - sentDay));
            open.overdue = *open.daysOut > m_overdueDays;
        }
        Acc &acc = accFor(p);
        acc.steps.append(std::move(open));
        slotFor(acc.open, unit) += step.sentQuantity;
    }

    void addReceipt(const WorkOrderStepModel &step, int p, int unit)
    {
        const std::optional<qint64> at = parseIsoMs(step.receivedAt);
        // Receipts with no readable time, or outside the half-open window, are left out of the
        // waste figures.
        if (!at || *at < m_fromMs || *at >= m_untilMs)
            return;
        const int process = m_processes.groupOf(step.note);
        // Packs three indexes into 21 bits each: p = 2, process = 1 and unit = 3 give (2 << 42) |
        // (1 << 21) | 3. Each index must stay below 2^21 for keys to stay distinct.
        const quint64 key = (quint64(p) << 42) | (quint64(process) << 21) | quint64(unit);
        auto it = m_groupIndex.constFind(key);
        if (it == m_groupIndex.constEnd()) {
            m_groups.push_back(Group{p, process, unit, {}});
            it = m_groupIndex.insert(key, static_cast<int>(m_groups.size()) - 1);
        }
        m_groups[static_cast<std::size_t>(*it)].sums.add(step.sentQuantity, receivedOf(step), step.wasteQuantity);
    }

    bool m_wantOpen;
    bool m_wantWaste;
    LocalDays m_days;
    qint64 m_today = 0;
    int m_overdueDays = 0;
    QDate m_first;
    QDate m_last;
    qint64 m_fromMs = 0;
    qint64 m_untilMs = 0;
    Partners m_partners;
    Units m_units;
    Processes m_processes;
    std::vector<Acc> m_accs;
    std::vector<Group> m_groups;
    QHash<quint64, int> m_groupIndex;
    // One collator serves every sort in openFigures and wasteFigures.
    QCollator m_collator = turkishCollator();
};

} // namespace

OpenFigures openFigures(const WorkOrderList &orders, const QDateTime &now, int overdueDays)
{
    // Open figures only: no range is set, and receipts add only to the partners' rate sums.
    FigureBuilder builder(true, false);
    builder.setToday(now, overdueDays);
    builder.run(orders);
    return builder.openFigures();
}

WasteFigures wasteFigures(const WorkOrderList &orders, const QDate &first, const QDate &last)
{
    FigureBuilder builder(false, true);
    builder.setRange(first, last);
    builder.run(orders);
    return builder.wasteFigures();
}

// One pass feeds both figures. allFigures therefore reads each step once, where the two separate
// calls would read it twice.
AllFigures allFigures(const WorkOrderList &orders, const QDateTime &now, int overdueDays, const QDate &first,
                      const QDate &last)
{
    FigureBuilder builder(true, true);
    builder.setToday(now, overdueDays);
    builder.setRange(first, last);
    builder.run(orders);
    AllFigures figures;
    figures.open = builder.openFigures();
    figures.waste = builder.wasteFigures();
    return figures;
}

// Rebuilds partner and unit indexes from the rows themselves, since the rows may be a filtered
// subset, as with matching. Partners keep the order of their first row.
WasteFigures summarise(QList<WasteRow> rows, const QDate &first, const QDate &last)
{
    WasteFigures figures;
    figures.first = first;
    figures.last = last;
    figures.rows = std::move(rows);

    // Partners and units as dense indexes, in the order of the rows.
    QHash<qint64, int> partnerById;
    QHash<QString, int> partnerByText;
    QList<Partner> partners;
    QHash<QString, int> unitIndex;
    QList<QString> unitNames;
    std::vector<std::vector<std::pair<int, WasteSums>>> perPartner;
    std::vector<std::pair<int, WasteSums>> allUnits;
    auto merge = [](WasteSums &target, const WasteSums &sums) {
        target.steps += sums.steps;
        target.sent += sums.sent;
        target.received += sums.received;
        target.waste += sums.waste;
    };
    for (const WasteRow &row : std::as_const(figures.rows)) {
        int p = -1;
        // Partners are keyed as in the builder: by id when present, otherwise by code and name
        // joined with a separator.
        if (row.partner.id) {
            p = partnerById.value(*row.partner.id, -1);
            if (p < 0)
                p = partnerById.insert(*row.partner.id, int(partners.size())).value();
        } else {
            const QString key = row.partner.code + QChar(0x1F) + row.partner.name;
            p = partnerByText.value(key, -1);
            if (p < 0)
                p = partnerByText.insert(key, int(partners.size())).value();
        }
        // An index equal to the current count means the partner was just inserted.
        if (p == partners.size()) {
            partners.append(row.partner);
            perPartner.emplace_back();
        }
        // Units are keyed by their exact text, which the builder has already trimmed.
        int unit = unitIndex.value(row.unit, -1);
        if (unit < 0) {
            unit = unitIndex.insert(row.unit, int(unitNames.size())).value();
            unitNames.append(row.unit);
        }
        merge(slotFor(perPartner[static_cast<std::size_t>(p)], unit), row.sums);
        merge(slotFor(allUnits, unit), row.sums);
        figures.steps += row.sums.steps;
    }

    const QCollator collator = turkishCollator();
    auto sortedUnits = [&collator](QList<UnitQuantity> list) {
        std::sort(list.begin(), list.end(),
                  [&collator](const UnitQuantity &a, const UnitQuantity &b) { return collator.compare(a.unit, b.unit) < 0; });
        return list;
    };
    for (int p = 0; p < partners.size(); ++p) {
        PartnerWaste waste;
        waste.partner = partners.at(p);
        QList<UnitQuantity> sent;
        QList<UnitQuantity> wasted;
        QList<WasteSums> perUnit;
        for (const auto &slot : perPartner[static_cast<std::size_t>(p)]) {
            sent.append(UnitQuantity{unitNames.at(slot.first), slot.second.sent});
            wasted.append(UnitQuantity{unitNames.at(slot.first), slot.second.waste});
            perUnit.append(slot.second);
            waste.steps += slot.second.steps;
        }
        waste.sent = sortedUnits(sent);
        waste.waste = sortedUnits(wasted);
        waste.rate = combinedRate(perUnit);
        figures.partners.append(std::move(waste));
    }
    // Highest waste rate first, and partners without a rate last. The stable sort keeps row order
    // among equal rates.
    std::stable_sort(figures.partners.begin(), figures.partners.end(), [](const PartnerWaste &a, const PartnerWaste &b) {
        if (a.rate.has_value() != b.rate.has_value())
            return a.rate.has_value();
        return a.rate.value_or(0) > b.rate.value_or(0);
    });
    QList<WasteSums> all;
    for (const auto &slot : allUnits)
        all.append(slot.second);
    // The overall rate weights each unit's rate by its step count, across all partners.
    figures.rate = combinedRate(all);
    return figures;
}

WasteFigures matching(const WasteFigures &figures, const QString &query)
{
    // Matching is a case-insensitive substring test over code, name and process. An empty or blank
    // query returns the figures unchanged, and a query matching no row yields empty totals.
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return figures;
    QList<WasteRow> kept;
    for (const WasteRow &row : figures.rows) {
        const QString text = row.partner.code + QLatin1Char(' ') + row.partner.name + QLatin1Char(' ') + row.process;
        if (text.toLower().contains(needle))
            kept.append(row);
    }
    return summarise(std::move(kept), figures.first, figures.last);
}

} // namespace lidora::fason

/*
 * Implements the hash table behind BasicTextPool. Slots are keyed by hash and by a pointer into
 * the parsed answer, probed linearly in a power-of-two table that doubles past three quarters
 * full. lookUp returns a stored value or converts and stores a new one, and gives the table up for
 * good after a failed trial.
 */
#include "core/utils/text_pool.h"

#include <QByteArrayView>
#include <QHashFunctions>

#include <cstring>

namespace lidora {

namespace {

constexpr std::size_t kFirstSlots = 64; // a power of two

std::size_t hashOf(std::string_view utf8)
{
    return qHash(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())), 0);
}

} // namespace

template <>
QString BasicTextPool<QString>::convert(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

template <>
CompactText BasicTextPool<CompactText>::convert(std::string_view utf8)
{
    return CompactText::fromUtf8(utf8);
}

template <typename Text>
Text BasicTextPool<Text>::lookUp(std::string_view utf8)
{
    ++m_lookups;
    const std::size_t hash = hashOf(utf8);
    // The table is made on the first lookup, so a pool that is never used allocates nothing.
    if (m_slots.empty())
        m_slots.resize(kFirstSlots);
    Slot &slot = slotFor(hash, utf8);
    if (slot.key)
        return slot.value;

    // Nearly all of the first texts were new: this field does not repeat, so stop keeping its texts.
    if (m_lookups >= kTrialLookups && m_used * 4 > m_lookups * 3) {
        m_bypass = true;
        // Swapping with an empty vector frees the slots' memory, which clear() would keep.
        std::vector<Slot>().swap(m_slots);
        m_used = 0;
        return convert(utf8);
    }
    slot.hash = hash;
    // An empty view's null data pointer is stored as "" because a null key marks a free slot.
    slot.key = utf8.data() ? utf8.data() : "";
    slot.size = utf8.size();
    slot.value = convert(utf8);
    // The value is copied before grow(), which moves the slots and would leave `slot` dangling.
    Text value = slot.value;
    // Keep at least a quarter of the slots free, so that probes stay short.
    if (++m_used * 4 > m_slots.size() * 3)
        grow();
    return value;
}

template <typename Text>
typename BasicTextPool<Text>::Slot &BasicTextPool<Text>::slotFor(std::size_t hash, std::string_view utf8)
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot &slot = m_slots[i];
        if (!slot.key)
            return slot;
        if (slot.hash == hash && slot.size == utf8.size()
            && (utf8.empty() || std::memcmp(slot.key, utf8.data(), utf8.size()) == 0))
            return slot;
    }
}

template <typename Text>
void BasicTextPool<Text>::grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    for (Slot &slot : old) {
        if (!slot.key)
            continue;
        Slot &target = slotFor(slot.hash, std::string_view(slot.key, slot.size));
        target = std::move(slot);
    }
}

template class BasicTextPool<QString>;
template class BasicTextPool<CompactText>;

} // namespace lidora

// A flat hash map from a lock offset (or a record number) to a small value, for the lock
// bookkeeping: a run holds hundreds of record locks at once and takes one per member, so
// taking and releasing one must neither allocate nor walk an ordered tree. Open addressing
// with linear probing and backward-shift erase (no tombstones); it only grows, and keeps
// its slots when emptied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace dbf {

template <class V> class OffsetMap
{
public:
    // Not a key: no byte-range lock starts there (off_t is signed).
    static constexpr uint64_t kNoKey = ~uint64_t(0);

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // Slots a full scan visits; forEach costs this much, a find about one.
    size_t capacity() const { return m_slots.size(); }

    V *find(uint64_t key)
    {
        if (m_size == 0)
            return nullptr;
        for (size_t i = home(key);; i = (i + 1) & m_mask) {
            if (m_slots[i].key == key)
                return &m_slots[i].value;
            if (m_slots[i].key == kNoKey)
                return nullptr;
        }
    }
    const V *find(uint64_t key) const { return const_cast<OffsetMap *>(this)->find(key); }
    bool contains(uint64_t key) const { return find(key) != nullptr; }

    // The value at `key`, made from `value` when there is none; second: made now.
    std::pair<V *, bool> emplace(uint64_t key, V value)
    {
        if ((m_size + 1) * 2 > m_slots.size())
            grow();
        for (size_t i = home(key);; i = (i + 1) & m_mask) {
            if (m_slots[i].key == key)
                return {&m_slots[i].value, false};
            if (m_slots[i].key == kNoKey) {
                m_slots[i].key = key;
                m_slots[i].value = std::move(value);
                ++m_size;
                return {&m_slots[i].value, true};
            }
        }
    }

    // Removes `key`; its value is moved to *out when given. False when absent.
    bool erase(uint64_t key, V *out = nullptr)
    {
        if (m_size == 0)
            return false;
        size_t i = home(key);
        while (m_slots[i].key != key) {
            if (m_slots[i].key == kNoKey)
                return false;
            i = (i + 1) & m_mask;
        }
        if (out)
            *out = std::move(m_slots[i].value);
        // Backward shift: pull each later entry of the cluster into the hole when the hole
        // lies on its way from its home slot, so every probe still ends at an empty slot.
        for (size_t j = (i + 1) & m_mask; m_slots[j].key != kNoKey; j = (j + 1) & m_mask) {
            const size_t h = home(m_slots[j].key);
            if (((j - h) & m_mask) >= ((j - i) & m_mask)) {
                m_slots[i].key = m_slots[j].key;
                m_slots[i].value = std::move(m_slots[j].value);
                i = j;
            }
        }
        m_slots[i].key = kNoKey;
        --m_size;
        return true;
    }

    void clear()
    {
        if (m_size == 0)
            return;
        for (Slot &s : m_slots)
            s.key = kNoKey;
        m_size = 0;
    }

    // f(key, value) for every entry, in no order. f must not change the map.
    template <class F> void forEach(F &&f) const
    {
        if (m_size == 0)
            return;
        for (const Slot &s : m_slots)
            if (s.key != kNoKey)
                f(s.key, s.value);
    }

private:
    struct Slot
    {
        uint64_t key = kNoKey;
        V value{};
    };

    size_t home(uint64_t key) const
    {
        // Fibonacci hashing: neighbouring lock bytes (one per record) spread over the slots.
        return size_t((key * 0x9E3779B97F4A7C15ull) >> m_shift) & m_mask;
    }

    void grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        const size_t capacity = old.empty() ? 16 : old.size() * 2;
        m_slots.resize(capacity);
        m_mask = capacity - 1;
        m_shift = 64;
        for (size_t c = capacity; c > 1; c >>= 1)
            --m_shift;
        m_size = 0;
        for (Slot &s : old)
            if (s.key != kNoKey)
                emplace(s.key, std::move(s.value));
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    unsigned m_shift = 64;
    size_t m_size = 0;
};

} // namespace dbf

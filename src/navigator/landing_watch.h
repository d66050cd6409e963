// Where a name lands when names are inserted one at a time into a list kept sorted, found without
// building that list: the file list shows the hourglass once a name lands at a given position.
#pragma once

#include <cstddef>
#include <iterator>
#include <set>

namespace dirpad::navigator {

// A name lands after every name inserted before it whose key sorts before or equal to its own (a
// duplicate lands after its twin). It lands at `position` when exactly `position` of those keys
// are at most its own, which the `position + 1` smallest keys so far tell: O(log position) a
// name, with names arriving one at a time.
template <typename Key, typename Less> class LandingWatch {
public:
    LandingWatch(std::size_t position, Less less)
        : m_position(position)
        , m_less(less)
        , m_smallest(less)
    {
    }

    // Takes the next name's key; true when that name lands at the position.
    bool add(const Key& key)
    {
        bool lands = false;
        if (m_smallest.size() >= m_position && m_position > 0) {
            // The position-th smallest key so far must be at most `key`, the next one above it.
            auto last = std::prev(m_smallest.end());
            if (m_smallest.size() == m_position)
                lands = !m_less(key, *last);
            else
                lands = !m_less(key, *std::prev(last)) && m_less(key, *last);
        } else if (m_position == 0) {
            lands = m_smallest.empty() || m_less(key, *m_smallest.begin());
        }
        if (m_smallest.size() <= m_position) {
            m_smallest.insert(key);
        } else if (m_less(key, *std::prev(m_smallest.end()))) {
            m_smallest.erase(std::prev(m_smallest.end()));
            m_smallest.insert(key);
        }
        return lands;
    }

private:
    std::size_t m_position;
    Less m_less;
    std::multiset<Key, Less> m_smallest;
};

} // namespace dirpad::navigator

// Sorting the names of a directory listing without a string per name: each name is copied once
// into one growing block as it is read, its sort key is made once, and a small record per name
// (the key's first eight bytes and where name and key lie) is what the sort moves.
#pragma once

#include "base/code_page.h"
#include "navigator/file_names.h"
#include "navigator/landing_watch.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace dirpad::navigator {

class NameSorter {
public:
    // `landingPosition`: add() tells when a name, inserted one at a time into a list kept
    // sorted, lands at this position.
    NameSorter(const CodePage& codePage, std::size_t landingPosition);
    ~NameSorter();
    NameSorter(const NameSorter&) = delete;
    NameSorter& operator=(const NameSorter&) = delete;

    // Takes the next name; true when it lands at the landing position. Throws std::bad_alloc
    // when memory, or the four gigabytes that the offsets reach, runs out.
    bool add(std::string_view name);
    [[nodiscard]] std::size_t size() const { return m_count; }
    // The names in the order of CodePage::sortKeyNoCase; names with equal keys keep the order in
    // which they came. The sorter is empty afterwards.
    [[nodiscard]] FileNames sorted();

private:
    struct Record {
        std::uint64_t prefix; // the key's first eight bytes, big-endian, padded with zeros
        std::uint32_t name; // where the name lies in m_names
        std::uint32_t key; // where the key lies in m_keys, or kFoldedKey
    };
    struct RecordLess {
        const NameSorter* sorter;
        bool operator()(const Record& a, const Record& b) const;
    };
    class Arena;

    // A name of ASCII characters in a code page that orders by code points has the key "the name
    // lower-cased in ASCII, a NUL, the name": that key is never written out, only compared.
    static constexpr std::uint32_t kFoldedKey = 0xFFFFFFFF;

    [[nodiscard]] std::string_view nameAt(std::uint32_t offset) const;
    [[nodiscard]] std::string_view keyAt(std::uint32_t offset) const;
    [[nodiscard]] int compareKeys(const Record& a, const Record& b) const;

    const CodePage& m_codePage;
    bool m_foldedKeys = false;
    std::unique_ptr<Arena> m_names;
    std::unique_ptr<Arena> m_keys;
    std::unique_ptr<Arena> m_records; // Record after Record
    std::size_t m_count = 0;
    std::uint64_t m_nameBytes = 0;
    LandingWatch<Record, RecordLess> m_watch;
};

} // namespace dirpad::navigator

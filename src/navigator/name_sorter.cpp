#include "navigator/name_sorter.h"

#include "platform/byte_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace dirpad::navigator {

namespace {

unsigned char asciiLower(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// How many names ahead the sorted copy asks for a name's bytes.
constexpr std::size_t kPrefetchAhead = 8;

// Byte i of a folded key: the name lower-cased in ASCII, a NUL, the name.
unsigned char foldedKeyByte(std::string_view name, std::size_t i)
{
    if (i < name.size())
        return asciiLower(name[i]);
    return i == name.size() ? 0 : static_cast<unsigned char>(name[i - name.size() - 1]);
}

std::uint64_t prefixOf(std::size_t length, auto byteAt)
{
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < length ? byteAt(i) : 0u);
    return prefix;
}

int compareBytes(std::string_view a, std::string_view b)
{
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

} // namespace

// One block of bytes that grows by doubling. Its memory comes in huge pages once it is large and
// grows by moving pages rather than bytes: a million names then cost a few dozen page faults
// instead of thousands, which on a virtual machine is much of the time of listing them.
class NameSorter::Arena {
public:
    Arena()
        : m_bytes(platform::allocateBytes(kInitialSize))
    {
    }

    // Stores the header and the bytes next to each other; returns where.
    std::uint32_t append(const void* header, std::size_t headerSize, std::string_view bytes)
    {
        char* at = reserve(headerSize + bytes.size());
        std::memcpy(at, header, headerSize);
        std::memcpy(at + headerSize, bytes.data(), bytes.size());
        const auto offset = static_cast<std::uint32_t>(m_used);
        m_used += headerSize + bytes.size();
        return offset;
    }
    // Room for `n` more bytes at the end, which the caller fills and then counts in with used().
    char* reserve(std::size_t n)
    {
        const std::size_t capacity = m_bytes.get_deleter().capacity;
        if (m_used + n > kMaxSize)
            throw std::bad_alloc();
        if (m_used + n > capacity)
            platform::setCapacity(m_bytes, std::min(std::max(2 * capacity, m_used + n), kMaxSize));
        return m_bytes.get() + m_used;
    }
    void used(std::size_t n) { m_used += n; }
    [[nodiscard]] const char* at(std::uint32_t offset) const { return m_bytes.get() + offset; }
    [[nodiscard]] char* data() { return m_bytes.get(); }

private:
    static constexpr std::size_t kInitialSize = 64 * 1024;
    // Offsets are 32 bits wide.
    static constexpr std::size_t kMaxSize = 0xFFFFFFFF;

    platform::ByteBuffer m_bytes;
    std::size_t m_used = 0;
};

NameSorter::NameSorter(const CodePage& codePage, std::size_t landingPosition)
    : m_codePage(codePage)
    , m_names(std::make_unique<Arena>())
    , m_keys(std::make_unique<Arena>())
    , m_records(std::make_unique<Arena>())
    , m_watch(landingPosition, RecordLess {this})
{
    // The code page's key of an ASCII name in code-point order is known; one probe tells whether
    // this code page orders so.
    static constexpr std::string_view probe = "Az_9";
    m_foldedKeys = m_codePage.sortKeyNoCase(probe) == std::string_view("az_9\0Az_9", 9);
}

NameSorter::~NameSorter() = default;

std::string_view NameSorter::nameAt(std::uint32_t offset) const
{
    const char* at = m_names->at(offset);
    std::uint16_t length = 0;
    std::memcpy(&length, at, sizeof length);
    return {at + sizeof length, length};
}

std::string_view NameSorter::keyAt(std::uint32_t offset) const
{
    const char* at = m_keys->at(offset);
    std::uint32_t length = 0;
    std::memcpy(&length, at, sizeof length);
    return {at + sizeof length, length};
}

bool NameSorter::add(std::string_view name)
{
    if (name.size() > 0xFFFF || m_nameBytes + name.size() > 0xFFFFFFFE)
        throw std::bad_alloc();
    const auto nameLength = static_cast<std::uint16_t>(name.size());
    Record record {};
    record.name = m_names->append(&nameLength, sizeof nameLength, name);
    if (m_foldedKeys && isAscii(name)) {
        record.key = kFoldedKey;
        record.prefix = prefixOf(
            2 * name.size() + 1, [name](std::size_t i) { return foldedKeyByte(name, i); });
    } else {
        const std::string key = m_codePage.sortKeyNoCase(name);
        const auto keyLength = static_cast<std::uint32_t>(key.size());
        record.key = m_keys->append(&keyLength, sizeof keyLength, key);
        record.prefix = prefixOf(
            key.size(), [&key](std::size_t i) { return static_cast<unsigned char>(key[i]); });
    }
    // A record is written into the block's bytes as an object of its own.
    new (m_records->reserve(sizeof record)) Record(record);
    m_records->used(sizeof record);
    ++m_count;
    m_nameBytes += name.size();
    return m_watch.add(record);
}

int NameSorter::compareKeys(const Record& a, const Record& b) const
{
    if (a.key != kFoldedKey && b.key != kFoldedKey)
        return compareBytes(keyAt(a.key), keyAt(b.key));
    const std::string_view nameA = nameAt(a.name);
    const std::string_view nameB = nameAt(b.name);
    if (a.key == kFoldedKey && b.key == kFoldedKey) {
        // Equal prefixes: the first bytes, up to eight, of both folded names are equal.
        const std::size_t n = std::min(nameA.size(), nameB.size());
        for (std::size_t i = std::min<std::size_t>(n, 8); i < n; ++i) {
            const unsigned char ca = asciiLower(nameA[i]);
            const unsigned char cb = asciiLower(nameB[i]);
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        // A name that is a beginning of the other has its NUL where the other has a character.
        if (nameA.size() != nameB.size())
            return nameA.size() < nameB.size() ? -1 : 1;
        return std::memcmp(nameA.data(), nameB.data(), nameA.size());
    }
    // One folded key against one written out: rare, so byte by byte.
    const std::string_view key = keyAt(a.key == kFoldedKey ? b.key : a.key);
    const std::string_view folded = a.key == kFoldedKey ? nameA : nameB;
    const std::size_t foldedSize = 2 * folded.size() + 1;
    int c = 0;
    for (std::size_t i = 0; c == 0 && i < std::min(foldedSize, key.size()); ++i) {
        const unsigned char f = foldedKeyByte(folded, i);
        const auto k = static_cast<unsigned char>(key[i]);
        c = f < k ? -1 : f > k ? 1 : 0;
    }
    if (c == 0 && foldedSize != key.size())
        c = foldedSize < key.size() ? -1 : 1;
    return a.key == kFoldedKey ? c : -c;
}

bool NameSorter::RecordLess::operator()(const Record& a, const Record& b) const
{
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix;
    const int c = sorter->compareKeys(a, b);
    // Equal keys keep their order of arrival, which is the order of their places in the blocks.
    return c != 0 ? c < 0 : a.name < b.name;
}

FileNames NameSorter::sorted()
{
    // The block's bytes hold m_count records, written one after the other; the block starts on
    // an alignment that suits them.
    auto* records = std::launder(reinterpret_cast<Record*>(m_records->data()));
    std::sort(records, records + m_count, RecordLess {this});
    // The order is kept as the names' places, and the records go before the names are copied,
    // so that the records and the sorted copy never take memory at the same time.
    std::vector<std::uint32_t> offsets;
    offsets.reserve(m_count + 1);
    for (std::size_t i = 0; i < m_count; ++i)
        offsets.push_back(records[i].name);
    m_records = std::make_unique<Arena>();
    m_keys = std::make_unique<Arena>();
    platform::ByteBuffer bytes = platform::allocateBytes(m_nameBytes);
    std::uint32_t at = 0;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // The names are read in sorted order, which is all over the block: each is asked for a
        // few names ahead of its turn.
#if defined(__GNUC__)
        if (i + kPrefetchAhead < offsets.size())
            __builtin_prefetch(m_names->at(offsets[i + kPrefetchAhead]));
#endif
        const std::string_view name = nameAt(offsets[i]);
        std::memcpy(bytes.get() + at, name.data(), name.size());
        offsets[i] = at;
        at += static_cast<std::uint32_t>(name.size());
    }
    offsets.push_back(at);
    m_names = std::make_unique<Arena>();
    m_nameBytes = 0;
    m_count = 0;
    return FileNames(std::move(bytes), std::move(offsets));
}

} // namespace dirpad::navigator

// Why the text store is what it is: an edit at a random place of a 100 MB and a 1 GB text, in
// TextStore and in a gap buffer, the simplest competing structure, which moves its gap there
// first (a memmove of the distance the gap travels). Each edit alternates between inserting a
// few bytes and deleting as many, so the texts keep their size. Run: build/text_store_bench
#include "editor/loaded_text.h"
#include "editor/text_store.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <clocale>
#include <cstring>
#include <random>
#include <string_view>

namespace {

constexpr std::size_t kMb = std::size_t {1} << 20;
constexpr std::string_view kTyped = "edit";

// A loaded text of `megabytes` of 80-byte lines, as a load hands it over.
dirpad::editor::LoadedText loadedLines(std::size_t megabytes)
{
    const std::size_t size = megabytes * kMb;
    dirpad::platform::FileBytes bytes {dirpad::platform::allocateBytes(size), size};
    std::string line(78, 'x');
    line += "\r\n";
    for (std::size_t at = 0; at < size; at += line.size())
        std::memcpy(bytes.data.get() + at, line.data(), std::min(line.size(), size - at));
    return dirpad::editor::loadedTextFromBytes(std::move(bytes), dirpad::CodePage::current());
}

// A gap buffer: the text's bytes with a gap at the last edit. An edit elsewhere moves the gap
// there first, which moves every byte between the two places.
class GapBuffer {
public:
    GapBuffer(std::string_view text, std::size_t gap)
        : m_bytes(dirpad::platform::allocateBytes(text.size() + gap))
        , m_gapStart(text.size())
        , m_gapEnd(text.size() + gap)
    {
        std::memcpy(m_bytes.get(), text.data(), text.size());
    }

    [[nodiscard]] std::size_t size() const { return m_bytes.get_deleter().capacity - gap(); }

    void insert(std::size_t pos, std::string_view bytes)
    {
        moveGap(pos);
        std::memcpy(m_bytes.get() + m_gapStart, bytes.data(), bytes.size());
        m_gapStart += bytes.size();
    }

    void erase(std::size_t from, std::size_t to)
    {
        moveGap(from);
        m_gapEnd += to - from;
    }

private:
    [[nodiscard]] std::size_t gap() const { return m_gapEnd - m_gapStart; }

    void moveGap(std::size_t pos)
    {
        char* base = m_bytes.get();
        if (pos < m_gapStart) {
            const std::size_t distance = m_gapStart - pos;
            std::memmove(base + m_gapEnd - distance, base + pos, distance);
            m_gapEnd -= distance;
        } else {
            const std::size_t distance = pos - m_gapStart;
            std::memmove(base + m_gapStart, base + m_gapEnd, distance);
            m_gapEnd += distance;
        }
        m_gapStart = pos;
    }

    dirpad::platform::ByteBuffer m_bytes;
    std::size_t m_gapStart;
    std::size_t m_gapEnd;
};

void BM_TextStoreRandomEdit(benchmark::State& state)
{
    dirpad::editor::TextStore store(loadedLines(static_cast<std::size_t>(state.range(0))));
    std::mt19937_64 random(11);
    bool insert = true;
    for (auto _ : state) {
        const dirpad::editor::TextPos pos = random() % (store.size() - kTyped.size());
        if (insert)
            store.insert(pos, kTyped);
        else
            store.erase(pos, pos + kTyped.size());
        insert = !insert;
    }
    state.counters["pieces"] = static_cast<double>(store.pieceCount());
}

void BM_GapBufferRandomEdit(benchmark::State& state)
{
    const dirpad::editor::LoadedText text = loadedLines(static_cast<std::size_t>(state.range(0)));
    GapBuffer buffer(text.bytes.view(), 64 * 1024);
    std::mt19937_64 random(11);
    bool insert = true;
    for (auto _ : state) {
        const std::size_t pos = random() % (buffer.size() - kTyped.size());
        if (insert)
            buffer.insert(pos, kTyped);
        else
            buffer.erase(pos, pos + kTyped.size());
        insert = !insert;
    }
}

} // namespace

BENCHMARK(BM_TextStoreRandomEdit)->Arg(100)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GapBufferRandomEdit)->Arg(100)->Arg(1024)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

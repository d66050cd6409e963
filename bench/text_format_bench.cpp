// The line-break rule over 100 MB of text: CR LF text (nothing to change) and LF text (a byte
// added per line), against a plain copy of the same bytes. Run: build/text_format_bench
#include "editor/text_format.h"

#include <benchmark/benchmark.h>
#include <clocale>
#include <cstring>
#include <string>

namespace {

std::string makeText(std::size_t size, const char* lineBreak)
{
    const std::string line = "The quick brown fox jumps over the lazy dog, 0123456789 abcdefghij";
    std::string text;
    text.reserve(size + 128);
    while (text.size() < size)
        text.append(line).append(lineBreak);
    return text;
}

// The rule as a load runs it: on a buffer read from a file, handing back the same buffer when
// nothing changes and a buffer of the exact size otherwise.
void run(benchmark::State& state, const std::string& text)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    const dirpad::CodePage page = dirpad::CodePage::current();
    for (auto _ : state) {
        state.PauseTiming();
        dirpad::platform::FileBytes bytes {
            dirpad::platform::allocateBytes(text.size()), text.size()};
        std::memcpy(bytes.data.get(), text.data(), text.size());
        state.ResumeTiming();
        dirpad::platform::FileBytes out = dirpad::editor::textFromFileBytes(std::move(bytes), page);
        benchmark::DoNotOptimize(out.data.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_RuleCrLfText(benchmark::State& state)
{
    static const std::string text = makeText(100 << 20, "\r\n");
    run(state, text);
}

void BM_RuleLfText(benchmark::State& state)
{
    static const std::string text = makeText(100 << 20, "\n");
    run(state, text);
}

// A copy into a fresh buffer of the same kind: the floor for a text that must change.
void BM_CopyToFreshBuffer(benchmark::State& state)
{
    static const std::string text = makeText(100 << 20, "\r\n");
    for (auto _ : state) {
        dirpad::platform::ByteBuffer out = dirpad::platform::allocateBytes(text.size());
        std::memcpy(out.get(), text.data(), text.size());
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK(BM_RuleCrLfText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuleLfText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyToFreshBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

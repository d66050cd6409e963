// The line-break rule over 100 MB of text: CR LF text (nothing to change) and LF text (a byte
// added per line), against a plain copy of the same bytes.
#include "editor/text_format.h"

#include <benchmark/benchmark.h>
#include <clocale>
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

void run(benchmark::State& state, const std::string& text)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    const dirpad::CodePage page = dirpad::CodePage::current();
    for (auto _ : state) {
        std::string out = dirpad::applyLineBreakRule(text, page);
        benchmark::DoNotOptimize(out.data());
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

void BM_MemcpySameSize(benchmark::State& state)
{
    static const std::string text = makeText(100 << 20, "\r\n");
    for (auto _ : state) {
        std::string out(text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK(BM_RuleCrLfText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuleLfText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpySameSize)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// Another program's text made into the editor's bytes, as a paste does while it arrives: 100 MB
// of UTF-8 in 256 KiB parts (the size of an X server's increment), into UTF-8 and into Big5,
// beside a plain copy of the same bytes.
#include "editor/pasted_text.h"

#include <benchmark/benchmark.h>
#include <clocale>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kSize = std::size_t {100} << 20;
constexpr std::size_t kPart = std::size_t {256} << 10;

std::string linesOf(const std::string& line)
{
    std::string text;
    text.reserve(kSize + line.size());
    while (text.size() < kSize)
        text += line;
    return text;
}

void pasteInParts(benchmark::State& state, const char* locale, const std::string& line)
{
    if (!std::setlocale(LC_ALL, locale)) {
        state.SkipWithError("locale not installed");
        return;
    }
    const dirpad::CodePage page = dirpad::CodePage::current();
    const std::string text = linesOf(line);
    for (auto _ : state) {
        dirpad::editor::PastedText pasted(page);
        for (std::size_t at = 0; at < text.size(); at += kPart)
            pasted.appendUtf8(std::string_view(text).substr(at, kPart));
        pasted.finish();
        benchmark::DoNotOptimize(pasted.take());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_PasteAsciiLinesIntoUtf8(benchmark::State& state)
{
    pasteInParts(state, "C.UTF-8", std::string(79, '0') + "\n");
}
BENCHMARK(BM_PasteAsciiLinesIntoUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasteChineseLinesIntoBig5(benchmark::State& state)
{
    pasteInParts(state, "zh_TW.BIG5",
        "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97 dirpad \xE8\xB2\xBC\xE4\xB8\x8A 0123456789 "
        "abcdefghijklmnopqrstuvwxyz 0123456789\n");
}
BENCHMARK(BM_PasteChineseLinesIntoBig5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The competing approach: the same parts copied into one buffer, as reading them back costs.
void BM_CopyParts(benchmark::State& state)
{
    const std::string text = linesOf(std::string(79, '0') + "\n");
    for (auto _ : state) {
        std::string out;
        for (std::size_t at = 0; at < text.size(); at += kPart)
            out.append(std::string_view(text).substr(at, kPart));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CopyParts)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

// Reading characters of the locale's code set, where the editor and the filter do it most:
// decoding a span of text for painting, stepping the caret one character at a time, and folding
// names for mask matching; in UTF-8 and in Big5, on a text that mixes ASCII and Chinese. The
// C library's own mbrtowc walk over the same bytes runs beside them as the floor.
// Run: build/text_chars_bench (it switches locale itself; Big5 rows are skipped without one).
#include "editor/text_chars.h"
#include "editor/text_store.h"
#include "navigator/mask.h"

#include <benchmark/benchmark.h>
#include <clocale>
#include <cwchar>
#include <string>

namespace {

// About a megabyte of lines like "abc 中文 def 字元\r\n" in the current code set.
std::string mixedText(const char* chinese)
{
    std::string line = "int value = 42; // ";
    line += chinese;
    line += " and more ASCII ";
    line += chinese;
    line += "\r\n";
    std::string text;
    while (text.size() < (std::size_t {1} << 20))
        text += line;
    return text;
}

// The Chinese part of a line, in the code set of each locale.
const char* chineseFor(const char* locale)
{
    return std::string_view(locale) == "C.UTF-8" ? "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97"
                                                 : "\xA4\xA4\xA4\xE5\xA6\x72";
}

bool useLocale(benchmark::State& state, const char* locale)
{
    if (std::setlocale(LC_ALL, locale) == nullptr) {
        state.SkipWithError("locale missing");
        return false;
    }
    return true;
}

void decodeSpans(benchmark::State& state, const char* locale)
{
    if (!useLocale(state, locale))
        return;
    const dirpad::editor::TextStore store(mixedText(chineseFor(locale)));
    const dirpad::editor::TextChars chars(dirpad::CodePage::current());
    for (auto _ : state) {
        // Painting decodes the visible part of each line, a few hundred bytes at a time.
        for (dirpad::editor::TextPos pos = 0; pos < store.size(); pos += 256)
            benchmark::DoNotOptimize(chars.decode(store, pos, pos + 256));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(store.size()));
}

void stepCaret(benchmark::State& state, const char* locale)
{
    if (!useLocale(state, locale))
        return;
    const dirpad::editor::TextStore store(mixedText(chineseFor(locale)).substr(0, 64 * 1024));
    const dirpad::editor::TextChars chars(dirpad::CodePage::current());
    for (auto _ : state) {
        for (dirpad::editor::TextPos pos = 0; pos < store.size(); pos = chars.next(store, pos))
            benchmark::DoNotOptimize(pos);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(store.size()));
}

void foldNames(benchmark::State& state, const char* locale)
{
    if (!useLocale(state, locale))
        return;
    const dirpad::CodePage page = dirpad::CodePage::current();
    std::string name = "Report ";
    name += chineseFor(locale);
    name += " 2026.TXT";
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(dirpad::navigator::foldForMatching(name, page));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

// The floor: mbrtowc over every byte, with nothing done with the characters.
void plainMbrtowc(benchmark::State& state, const char* locale)
{
    if (!useLocale(state, locale))
        return;
    const std::string text = mixedText(chineseFor(locale));
    for (auto _ : state) {
        std::mbstate_t mb {};
        wchar_t wc = 0;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t n = std::mbrtowc(&wc, text.data() + i, text.size() - i, &mb);
            i += (n == 0 || n > 4) ? 1 : n;
            benchmark::DoNotOptimize(wc);
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

} // namespace

BENCHMARK_CAPTURE(decodeSpans, utf8, "C.UTF-8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeSpans, big5, "zh_TW.BIG5")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stepCaret, utf8, "C.UTF-8")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(stepCaret, big5, "zh_TW.BIG5")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(foldNames, utf8, "C.UTF-8")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(foldNames, big5, "zh_TW.BIG5")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(plainMbrtowc, utf8, "C.UTF-8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainMbrtowc, big5, "zh_TW.BIG5")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

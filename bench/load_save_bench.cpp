// Loading and saving large texts without a window, each against the competing way in the same
// run: loadText (one read and one scan that also indexes the lines) against reading the file and
// running the line-break rule alone, on 100 MB and 1 GB of 80-byte lines and on a 100 MB single
// line, and against the read floor (the file read into a fresh huge-page buffer and its lines
// counted); saveText of a store's pieces against one write and fsync of the same bytes.
// Run: build/load_save_bench. It writes its files under $TMPDIR or /tmp, refuses to when the disk
// is short of room, and deletes them when it ends. Run the 1 GB ones one at a time
// (--benchmark_filter=...1G) so that each peak_rss_MB is that load's own.
#include "bench_files.h"
#include "editor/text_file.h"
#include "editor/text_store.h"
#include "platform/memory_room.h"

#include <benchmark/benchmark.h>
#include <clocale>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace {

using dirpad::bench::kMb;
using dirpad::bench::peakResidentMb;
using dirpad::bench::readAndRule;
using dirpad::bench::Shape;
using dirpad::bench::tempDir;
using dirpad::bench::textFile;

void load(benchmark::State& state, Shape shape, std::size_t megabytes)
{
    const std::string path = textFile(shape, megabytes);
    if (path.empty()) {
        state.SkipWithError("not enough free disk space for the test file");
        return;
    }
    const dirpad::CodePage page = dirpad::CodePage::current();
    for (auto _ : state) {
        dirpad::editor::LoadedText text = dirpad::editor::loadText(path, page);
        benchmark::DoNotOptimize(text.bytes.data.get());
        benchmark::DoNotOptimize(text.lines.lfBefore.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * megabytes * kMb));
    state.counters["peak_rss_MB"] = peakResidentMb();
}

void BM_ReadAndLineBreakRule(benchmark::State& state)
{
    readAndRule(state, Shape::LfLines, 100);
}
void BM_LoadText(benchmark::State& state)
{
    load(state, Shape::LfLines, 100);
}
void BM_ReadAndLineBreakRuleCrLf(benchmark::State& state)
{
    readAndRule(state, Shape::CrLfLines, 100);
}
void BM_LoadTextCrLf(benchmark::State& state)
{
    load(state, Shape::CrLfLines, 100);
}
void BM_ReadAndCountLines(benchmark::State& state)
{
    dirpad::bench::readAndCountLines(state, Shape::LfLines, 100);
}
void BM_ReadAndCountLines1G(benchmark::State& state)
{
    dirpad::bench::readAndCountLines(state, Shape::LfLines, 1024);
}
void BM_ReadAndLineBreakRule1G(benchmark::State& state)
{
    readAndRule(state, Shape::LfLines, 1024);
}
void BM_LoadText1G(benchmark::State& state)
{
    load(state, Shape::LfLines, 1024);
}
void BM_ReadAndLineBreakRuleLongLine(benchmark::State& state)
{
    readAndRule(state, Shape::OneLine, 100);
}
void BM_LoadTextLongLine(benchmark::State& state)
{
    load(state, Shape::OneLine, 100);
}

// The loaded 100 MB text, edited at `edits` random places so that it is held in pieces.
dirpad::editor::TextStore editedStore(int edits)
{
    const std::string path = textFile(Shape::LfLines, 100);
    if (path.empty())
        return dirpad::editor::TextStore();
    dirpad::editor::TextStore store(dirpad::editor::loadText(path, dirpad::CodePage::current()));
    std::mt19937_64 random(7);
    for (int i = 0; i < edits; ++i)
        store.insert(random() % (store.size() + 1), "edit");
    return store;
}

void BM_SaveText(benchmark::State& state)
{
    const dirpad::editor::TextStore store = editedStore(static_cast<int>(state.range(0)));
    if (store.empty()) {
        state.SkipWithError("not enough free disk space for the test file");
        return;
    }
    const std::string out = tempDir() + "/dirpad-bench-save.txt";
    for (auto _ : state)
        dirpad::editor::saveText(out, store);
    state.counters["pieces"] = static_cast<double>(store.pieces().size());
    ::unlink(out.c_str());
}

// The floor: the same bytes in one buffer, one write and an fsync.
void BM_WriteAndFsync(benchmark::State& state)
{
    const std::string text = editedStore(static_cast<int>(state.range(0))).bytes();
    if (text.empty()) {
        state.SkipWithError("not enough free disk space for the test file");
        return;
    }
    const std::string out = tempDir() + "/dirpad-bench-write.txt";
    for (auto _ : state) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n <= 0) {
                state.SkipWithError("the write failed");
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
    }
    ::unlink(out.c_str());
}

} // namespace

// What a load asks before it takes its buffer: the room left under the memory cgroup, the
// machine's available memory and the address-space limit, read afresh.
void BM_MemoryRoom(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(dirpad::platform::memoryRoom());
}
BENCHMARK(BM_MemoryRoom)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_ReadAndLineBreakRule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndLineBreakRuleCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTextCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndLineBreakRuleLongLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTextLongLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndLineBreakRule1G)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LoadText1G)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadAndCountLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndCountLines1G)->Unit(benchmark::kMillisecond)->Iterations(2);
// An unedited text is one piece; an edited one is saved in a thousand without joining them.
BENCHMARK(BM_SaveText)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_WriteAndFsync)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The editor control on large texts, each measured against the competing way in the same run:
// TMemo's load and first paint against reading the file and running the line-break rule alone
// (100 MB and 1 GB of 80-byte lines, a 100 MB single line); its save against one write and
// fsync; its start-up against a bare scroll area. Keys, caret moves and scroll steps on a 100 MB
// line and in 1 GB have goals of their own (16 ms and 5 ms) and no competitor. Each interaction
// is a real key click followed by a synchronous repaint of the viewport.
// Run: build/memo_bench (offscreen unless QT_QPA_PLATFORM says). It writes its files under
// $TMPDIR or /tmp and deletes them when it ends; run the 1 GB ones one at a time so that each
// peak_rss_MB is its own.
#include "bench_files.h"
#include "controls/memo.h"
#include "editor/edit_session.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <benchmark/benchmark.h>
#include <clocale>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using dirpad::bench::peakResidentMb;
using dirpad::bench::readAndRule;
using dirpad::bench::Shape;
using dirpad::bench::tempDir;
using dirpad::bench::textFile;

std::unique_ptr<TMemo> shownMemo()
{
    auto memo = std::make_unique<TMemo>(nullptr);
    memo->resize(640, 480);
    memo->show();
    QApplication::processEvents();
    memo->setFocus();
    return memo;
}

void paint(TMemo& memo)
{
    memo.viewport()->repaint();
    QApplication::processEvents();
}

// A memo that holds the file, scrolled to its start and painted once.
std::unique_ptr<TMemo> memoWith(const std::string& path)
{
    auto memo = shownMemo();
    memo->loadFromFile(path);
    paint(*memo);
    return memo;
}

// From the file to the first paint of a shown memo; the memo is made and dropped untimed.
void loadAndPaint(benchmark::State& state, Shape shape, std::size_t megabytes)
{
    const std::string path = textFile(shape, megabytes);
    if (path.empty()) {
        state.SkipWithError("not enough free disk space for the test file");
        return;
    }
    // What the process held before the first load, so that the load's own peak can be told
    // from the toolkit's and the benchmark's memory.
    const double before = dirpad::bench::statusMb("VmRSS");
    for (auto _ : state) {
        state.PauseTiming();
        auto memo = shownMemo();
        state.ResumeTiming();
        memo->loadFromFile(path);
        paint(*memo);
        state.PauseTiming();
        memo.reset();
        state.ResumeTiming();
    }
    const double peak = peakResidentMb();
    state.counters["peak_rss_MB"] = peak;
    state.counters["load_peak_over_file"]
        = (peak - before) / (static_cast<double>(std::filesystem::file_size(path)) / (1 << 20));
}

void BM_ReadAndLineBreakRule(benchmark::State& state)
{
    readAndRule(state, Shape::LfLines, 100);
}
void BM_MemoLoadAndFirstPaint(benchmark::State& state)
{
    loadAndPaint(state, Shape::LfLines, 100);
}
void BM_ReadAndLineBreakRule1G(benchmark::State& state)
{
    readAndRule(state, Shape::LfLines, 1024);
}
void BM_MemoLoadAndFirstPaint1G(benchmark::State& state)
{
    loadAndPaint(state, Shape::LfLines, 1024);
}
// The read floor of the same file: read into a fresh huge-page buffer, its lines counted.
void BM_ReadAndCountLines1G(benchmark::State& state)
{
    dirpad::bench::readAndCountLines(state, Shape::LfLines, 1024);
}
void BM_ReadAndLineBreakRuleLongLine(benchmark::State& state)
{
    readAndRule(state, Shape::OneLine, 100);
}
void BM_MemoLongLineLoadAndFirstPaint(benchmark::State& state)
{
    loadAndPaint(state, Shape::OneLine, 100);
}

// The first interaction after a load may pay once for what the later ones reuse; it is
// reported apart, as first_ms.
template <class Step> void interact(benchmark::State& state, TMemo& memo, Step step)
{
    QElapsedTimer first;
    first.start();
    step();
    paint(memo);
    state.counters["first_ms"] = static_cast<double>(first.nsecsElapsed()) / 1e6;
    for (auto _ : state) {
        step();
        paint(memo);
    }
}

std::unique_ptr<TMemo> longLineMemo(benchmark::State& state)
{
    const std::string path = textFile(Shape::OneLine, 100);
    if (path.empty())
        state.SkipWithError("not enough free disk space for the test file");
    return path.empty() ? nullptr : memoWith(path);
}

// A character typed at the end of the 100 MB line, reached with Ctrl+End.
void BM_MemoLongLineKeyAtEnd(benchmark::State& state)
{
    const auto memo = longLineMemo(state);
    if (!memo)
        return;
    QTest::keyClick(memo.get(), Qt::Key_End, Qt::ControlModifier);
    paint(*memo);
    interact(state, *memo, [&] { QTest::keyClick(memo.get(), 'x'); });
}

double cpuMs(clockid_t clock)
{
    timespec now {};
    ::clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// End pressed at the start of the 100 MB line: the caret and the view go to its far end.
void BM_MemoLongLineEndFromStart(benchmark::State& state)
{
    const auto memo = longLineMemo(state);
    if (!memo)
        return;
    // The first End may measure what the window had no idle time to measure yet; it is
    // reported apart, as first_ms.
    // With the processor time of this thread and of the whole process beside it: on a machine
    // whose cores are busy with other work, the time on the clock says little, while the larger
    // of this thread's time and the rest of the process's is what it takes with a core free.
    QElapsedTimer first;
    const double threadBefore = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double processBefore = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    first.start();
    QTest::keyClick(memo.get(), Qt::Key_End);
    paint(*memo);
    state.counters["first_ms"] = static_cast<double>(first.nsecsElapsed()) / 1e6;
    state.counters["first_thread_cpu_ms"] = cpuMs(CLOCK_THREAD_CPUTIME_ID) - threadBefore;
    state.counters["first_process_cpu_ms"] = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
    for (auto _ : state) {
        state.PauseTiming();
        memo->setCaretPosition(0);
        paint(*memo);
        state.ResumeTiming();
        QTest::keyClick(memo.get(), Qt::Key_End);
        paint(*memo);
    }
}

// One step of the horizontal scroll bar in the middle of the 100 MB line, forth and back.
void BM_MemoLongLineScrollStep(benchmark::State& state)
{
    const auto memo = longLineMemo(state);
    if (!memo)
        return;
    QScrollBar* bar = memo->horizontalScrollBar();
    bar->setValue(bar->maximum() / 2);
    paint(*memo);
    bool forth = true;
    interact(state, *memo, [&] {
        bar->triggerAction(
            forth ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
        forth = !forth;
    });
}

// A memo that holds 1 GB with the caret at the start of its middle line.
std::unique_ptr<TMemo> gigabyteMemo(benchmark::State& state)
{
    const std::string path = textFile(Shape::LfLines, 1024);
    if (path.empty()) {
        state.SkipWithError("not enough free disk space for the test file");
        return nullptr;
    }
    auto memo = memoWith(path);
    const dirpad::editor::EditSession& text = memo->session();
    memo->setCaretPosition(text.lineStart(text.lineCount() / 2));
    paint(*memo);
    return memo;
}

void BM_Memo1GKey(benchmark::State& state)
{
    const auto memo = gigabyteMemo(state);
    if (memo)
        interact(state, *memo, [&] { QTest::keyClick(memo.get(), 'x'); });
}

void BM_Memo1GCaretMove(benchmark::State& state)
{
    const auto memo = gigabyteMemo(state);
    if (!memo)
        return;
    bool down = true;
    interact(state, *memo, [&] {
        QTest::keyClick(memo.get(), down ? Qt::Key_Down : Qt::Key_Up);
        down = !down;
    });
}

void BM_Memo1GPageDown(benchmark::State& state)
{
    const auto memo = gigabyteMemo(state);
    if (!memo)
        return;
    bool down = true;
    interact(state, *memo, [&] {
        QTest::keyClick(memo.get(), down ? Qt::Key_PageDown : Qt::Key_PageUp);
        down = !down;
    });
}

// From one end of the 1 GB text to the other: Ctrl+End, then Ctrl+Home.
void BM_Memo1GCtrlEnd(benchmark::State& state)
{
    const auto memo = gigabyteMemo(state);
    if (!memo)
        return;
    bool end = true;
    interact(state, *memo, [&] {
        QTest::keyClick(memo.get(), end ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
        end = !end;
    });
}

// Ctrl+A, Ctrl+C on 1 GB: the clipboard is handed a snapshot, and no text is made until a
// program asks for it.
void BM_Memo1GSelectAllCopy(benchmark::State& state)
{
    const auto memo = gigabyteMemo(state);
    if (!memo)
        return;
    for (auto _ : state) {
        QTest::keyClick(memo.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo.get(), Qt::Key_C, Qt::ControlModifier);
        paint(*memo);
    }
    state.counters["peak_rss_MB"] = peakResidentMb();
    // The copy holds this text's buffers; a repetition that follows loads a text of its own.
    QGuiApplication::clipboard()->clear();
}

// What a copy costs when it takes the bytes: the 1 GB text copied out of the store once.
void BM_CopyOfTheText1G(benchmark::State& state)
{
    const auto memo = gigabyteMemo(state);
    if (!memo)
        return;
    const dirpad::editor::EditSession& text = memo->session();
    for (auto _ : state) {
        std::string bytes = text.text(0, text.size());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["peak_rss_MB"] = peakResidentMb();
}

// Ctrl+A, Ctrl+C, Ctrl+End, Ctrl+V on 1 GB: the text doubles; undone untimed after each.
void BM_Memo1GPasteAtEnd(benchmark::State& state)
{
    const auto memo = gigabyteMemo(state);
    if (!memo)
        return;
    QTest::keyClick(memo.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo.get(), Qt::Key_C, Qt::ControlModifier);
    const dirpad::editor::TextPos size = memo->session().size();
    for (auto _ : state) {
        QTest::keyClick(memo.get(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(memo.get(), Qt::Key_V, Qt::ControlModifier);
        paint(*memo);
        state.PauseTiming();
        if (memo->session().size() != 2 * size)
            state.SkipWithError("the paste did not double the text");
        QTest::keyClick(memo.get(), Qt::Key_Z, Qt::ControlModifier);
        paint(*memo);
        state.ResumeTiming();
    }
    state.counters["peak_rss_MB"] = peakResidentMb();
    QGuiApplication::clipboard()->clear(); // as after the copy above
}

void BM_MemoSave(benchmark::State& state)
{
    const std::string path = textFile(Shape::LfLines, 100);
    if (path.empty()) {
        state.SkipWithError("not enough free disk space for the test file");
        return;
    }
    const auto memo = memoWith(path);
    const std::string out = tempDir() + "/dirpad-bench-memo-save.txt";
    for (auto _ : state)
        memo->saveToFile(out);
    ::unlink(out.c_str());
}

// The floor of a save: the same bytes in one buffer, one write and an fsync.
void BM_WriteAndFsync(benchmark::State& state)
{
    const std::string path = textFile(Shape::LfLines, 100);
    if (path.empty()) {
        state.SkipWithError("not enough free disk space for the test file");
        return;
    }
    const dirpad::platform::FileBytes text
        = dirpad::bench::readAndApplyRule(path, dirpad::CodePage::current());
    const std::string out = tempDir() + "/dirpad-bench-memo-write.txt";
    for (auto _ : state) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(fd, text.data.get(), text.size));
        ::fsync(fd);
        ::close(fd);
    }
    ::unlink(out.c_str());
}

// What the control adds to the start: made, shown and painted once with its initial text,
// against a bare scroll area of the same size.
void BM_MemoStartup(benchmark::State& state)
{
    for (auto _ : state) {
        TMemo memo(nullptr);
        memo.resize(640, 480);
        memo.show();
        benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(&memo));
        memo.viewport()->repaint();
    }
}

void BM_BareScrollAreaStartup(benchmark::State& state)
{
    for (auto _ : state) {
        QAbstractScrollArea area;
        area.resize(640, 480);
        area.show();
        benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(&area));
        area.viewport()->repaint();
    }
}

} // namespace

BENCHMARK(BM_ReadAndLineBreakRule)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MemoLoadAndFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadAndLineBreakRule1G)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MemoLoadAndFirstPaint1G)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadAndCountLines1G)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadAndLineBreakRuleLongLine)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MemoLongLineLoadAndFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MemoLongLineKeyAtEnd)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_MemoLongLineEndFromStart)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_MemoLongLineScrollStep)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Memo1GKey)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Memo1GCaretMove)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Memo1GPageDown)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Memo1GCtrlEnd)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Memo1GSelectAllCopy)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CopyOfTheText1G)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Memo1GPasteAtEnd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MemoSave)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WriteAndFsync)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MemoStartup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareScrollAreaStartup)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    qputenv("QT_QPA_PLATFORM",
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

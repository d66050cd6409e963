// Loading, showing, editing and saving large texts in TMemo, each against the competing way in
// the same run: the bare read and line-break pass, QPlainTextEdit, plain write and fsync.
// Run: build/memo_bench (it writes its test files under $TMPDIR or /tmp).
#include "editor/memo.h"
#include "editor/text_file.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <benchmark/benchmark.h>
#include <clocale>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

std::string tempDir()
{
    const char* dir = std::getenv("TMPDIR");
    return dir ? dir : "/tmp";
}

std::string writeTextFile(const std::string& name, std::size_t size, bool oneLine)
{
    const std::string path = tempDir() + "/" + name;
    const std::string line = "The quick brown fox jumps over the lazy dog, 0123456789 abcdefghij";
    std::string text;
    text.reserve(size + 128);
    while (text.size() < size)
        text.append(line).append(oneLine ? " " : "\r\n");
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    return path;
}

const std::string& bigFile()
{
    static const std::string path = writeTextFile("dirpad-bench-100mb.txt", 100 << 20, false);
    return path;
}

const std::string& longLineFile()
{
    static const std::string path = writeTextFile("dirpad-bench-line-20mb.txt", 20 << 20, true);
    return path;
}

long residentKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    }
    return 0;
}

std::unique_ptr<TMemo> shownMemo()
{
    auto memo = std::make_unique<TMemo>();
    memo->resize(640, 480);
    memo->show();
    QApplication::processEvents();
    return memo;
}

void paint(QWidget* widget)
{
    widget->repaint();
    QApplication::processEvents();
}

void BM_ReadAndLineBreakRule(benchmark::State& state)
{
    const dirpad::CodePage page = dirpad::CodePage::current();
    for (auto _ : state) {
        auto text = dirpad::loadTextFile(bigFile(), page);
        benchmark::DoNotOptimize(text.data.get());
    }
}

void BM_MemoLoadAndFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto memo = shownMemo();
        state.ResumeTiming();
        memo->loadFromFile(bigFile());
        paint(memo->viewport());
        state.PauseTiming();
        state.counters["rss_MB"] = static_cast<double>(residentKb("VmRSS:")) / 1024;
        memo.reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MB"] = static_cast<double>(residentKb("VmHWM:")) / 1024;
}

void BM_PlainTextEditSetPlainText(benchmark::State& state)
{
    const std::string text(dirpad::loadTextFile(bigFile(), dirpad::CodePage::current()).view());
    for (auto _ : state) {
        state.PauseTiming();
        auto edit = std::make_unique<QPlainTextEdit>();
        edit->resize(640, 480);
        edit->show();
        QApplication::processEvents();
        state.ResumeTiming();
        edit->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        paint(edit->viewport());
        state.PauseTiming();
        state.counters["rss_MB"] = static_cast<double>(residentKb("VmRSS:")) / 1024;
        edit.reset();
        state.ResumeTiming();
    }
}

void BM_MemoSave(benchmark::State& state)
{
    auto memo = shownMemo();
    memo->loadFromFile(bigFile());
    const std::string out = tempDir() + "/dirpad-bench-save.txt";
    for (auto _ : state)
        memo->saveToFile(out);
    ::unlink(out.c_str());
}

void BM_WriteAndFsync(benchmark::State& state)
{
    const std::string text(dirpad::loadTextFile(bigFile(), dirpad::CodePage::current()).view());
    const std::string out = tempDir() + "/dirpad-bench-write.txt";
    for (auto _ : state) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, text.data(), text.size()));
        ::fsync(fd);
        ::close(fd);
    }
    ::unlink(out.c_str());
}

// A key typed at the end of the text, or a caret move there, with the repaint that follows.
void keyAtEnd(benchmark::State& state, const std::string& path, bool typing)
{
    auto memo = shownMemo();
    memo->loadFromFile(path);
    memo->setFocus();
    memo->setCaretPosition(memo->lengthBytes());
    paint(memo->viewport());
    // The first key after a load pays once for what the later ones reuse; it is reported apart.
    QElapsedTimer first;
    first.start();
    if (typing)
        QTest::keyClick(memo.get(), 'x');
    else
        QTest::keyClick(memo.get(), Qt::Key_Left);
    paint(memo->viewport());
    state.counters["first_key_ms"] = static_cast<double>(first.elapsed());
    bool left = false;
    for (auto _ : state) {
        if (typing) {
            QTest::keyClick(memo.get(), 'x');
        } else {
            QTest::keyClick(memo.get(), left ? Qt::Key_Left : Qt::Key_Right);
            left = !left;
        }
        paint(memo->viewport());
    }
}

void BM_MemoKeyAtEnd(benchmark::State& state) { keyAtEnd(state, bigFile(), true); }
void BM_MemoCaretMoveAtEnd(benchmark::State& state) { keyAtEnd(state, bigFile(), false); }
void BM_MemoLongLineKey(benchmark::State& state) { keyAtEnd(state, longLineFile(), true); }

void BM_MemoLongLineLoad(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto memo = shownMemo();
        state.ResumeTiming();
        memo->loadFromFile(longLineFile());
        paint(memo->viewport());
        state.PauseTiming();
        memo.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ReadAndLineBreakRule)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MemoLoadAndFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainTextEditSetPlainText)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MemoSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteAndFsync)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MemoKeyAtEnd)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_MemoCaretMoveAtEnd)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_MemoLongLineLoad)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MemoLongLineKey)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ::unlink(bigFile().c_str());
    ::unlink(longLineFile().c_str());
    return 0;
}

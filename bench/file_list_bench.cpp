// Refill of a directory of 100,000 plain files: the file list (model alone, and the control
// painted) against the least work that lists a directory sorted (getdents64, fstatat where the
// entry type does not tell, one sort), and against building the list by sorted insertion of one
// name at a time. Entering a directory of 1,000,000 files through both lists, against
// `ls -f | sort`, and the keys that move through that list.
#include "base/code_page.h"
#include "bench_files.h"
#include "controls/directory_list_box.h"
#include "controls/file_list_box.h"
#include "navigator/file_list.h"
#include "platform/file_system.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kFiles = 100000;
constexpr int kMillion = 1000000;

// `count` files of 12 random letters and digits, their number and ".txt".
void makeFiles(const std::string& path, int count)
{
    std::mt19937 random(42);
    const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    for (int i = 0; i < count; ++i) {
        std::string name;
        for (int c = 0; c < 12; ++c)
            name += alphabet[random() % (sizeof alphabet - 1)];
        name += std::to_string(i) + ".txt";
        const int fd = ::open((path + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            std::abort();
        ::close(fd);
    }
}

struct Directory {
    std::string path;
    Directory()
    {
        char pattern[] = "/tmp/dirpad-bench-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        path = pattern;
        makeFiles(path, kFiles);
    }
    ~Directory() { std::filesystem::remove_all(path); }
};

Directory& directory()
{
    static Directory dir;
    return dir;
}

// A million files take minutes to make on these machines, so they are made once under $TMPDIR
// (best a tmpfs) and kept for later runs; a marker says that the directory is complete.
const std::string& millionDirectory()
{
    static const std::string path = [] {
        const std::string dir = dirpad::bench::tempDir() + "/dirpad-bench-million-files";
        const std::string marker = dir + "/.complete";
        if (::access(marker.c_str(), F_OK) != 0) {
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
            makeFiles(dir, kMillion);
            ::close(::open(marker.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        }
        return dir;
    }();
    return path;
}

struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

// The plain files' names, read with getdents64 in 64 KiB batches; fstatat only where the entry
// type does not say what it is.
std::vector<std::string> readNames(const std::string& path)
{
    std::vector<std::string> names;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    alignas(8) static char buffer[65536];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (long at = 0; at < n;) {
            const auto* d = reinterpret_cast<const LinuxDirent64*>(buffer + at);
            at += d->d_reclen;
            bool plain = d->d_type == DT_REG;
            if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
                struct stat st { };
                plain = ::fstatat(fd, d->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
            }
            if (plain && d->d_name[0] != '.')
                names.emplace_back(d->d_name);
        }
    }
    ::close(fd);
    return names;
}

void BM_RawReadSortCaseInsensitive(benchmark::State& state)
{
    const dirpad::CodePage page = dirpad::CodePage::current();
    const std::string& path = directory().path;
    for (auto _ : state) {
        std::vector<std::string> names = readNames(path);
        std::vector<std::pair<std::string, std::string>> keyed;
        keyed.reserve(names.size());
        for (std::string& n : names)
            keyed.emplace_back(page.sortKeyNoCase(n), std::move(n));
        std::sort(keyed.begin(), keyed.end());
        benchmark::DoNotOptimize(keyed.data());
    }
}

void BM_RawReadSortBytes(benchmark::State& state)
{
    const std::string& path = directory().path;
    for (auto _ : state) {
        std::vector<std::string> names = readNames(path);
        std::sort(names.begin(), names.end());
        benchmark::DoNotOptimize(names.data());
    }
}

void BM_SortedInsertionOneByOne(benchmark::State& state)
{
    const dirpad::CodePage page = dirpad::CodePage::current();
    const std::string& path = directory().path;
    for (auto _ : state) {
        std::vector<std::string> names = readNames(path);
        std::vector<std::string> keys;
        std::vector<std::string> list;
        for (std::string& n : names) {
            std::string key = page.sortKeyNoCase(n);
            const auto at = std::upper_bound(keys.begin(), keys.end(), key);
            list.insert(list.begin() + (at - keys.begin()), std::move(n));
            keys.insert(at, std::move(key));
        }
        benchmark::DoNotOptimize(list.data());
    }
}

void BM_FileListModelRefill(benchmark::State& state)
{
    if (::chdir(directory().path.c_str()) != 0)
        std::abort();
    dirpad::navigator::FileList list(dirpad::platform::systemFileSystem(),
        dirpad::navigator::PathSyntax::posix(dirpad::CodePage::current()));
    list.windowCreated();
    for (auto _ : state) {
        list.refill();
        benchmark::DoNotOptimize(list.entries().size());
    }
    state.counters["entries"] = static_cast<double>(list.entries().size());
}

void BM_FileListBoxRefillPainted(benchmark::State& state)
{
    if (::chdir(directory().path.c_str()) != 0)
        std::abort();
    TFileListBox box;
    box.setItemHeight(13);
    box.resize(145, 97);
    box.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        box.fileList().refill();
        // The view lays the rows out and paints the visible ones.
        QCoreApplication::processEvents();
        box.viewport()->repaint();
    }
    state.counters["entries"] = static_cast<double>(box.items().size());
}

// Entering the directory of a million files from its parent, as a click in the directory list
// does: both lists read it, and both are laid out and painted.
void BM_EnterMillionFiles(benchmark::State& state)
{
    const std::string& million = millionDirectory();
    const std::string parent = std::filesystem::path(million).parent_path();
    TFileListBox files;
    TDirectoryListBox directories;
    directories.setFileList(&files);
    files.resize(145, 97);
    directories.resize(145, 97);
    files.show();
    directories.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        directories.goToDirectory(parent);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        directories.goToDirectory(million);
        QCoreApplication::processEvents();
        directories.viewport()->repaint();
        files.viewport()->repaint();
    }
    state.counters["entries"] = static_cast<double>(files.items().size());
    state.counters["peak_rss_MB"] = dirpad::bench::peakResidentMb();
}

void BM_LsSortMillionFiles(benchmark::State& state)
{
    const std::string command = "ls -f '" + millionDirectory() + "' | sort >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("ls -f | sort failed");
    }
}

// A key pressed in the list of a million files, painted; processor time.
void keyInMillion(benchmark::State& state, const std::function<void(TFileListBox&, int)>& press)
{
    TFileListBox box;
    box.resize(145, 97);
    box.show();
    box.changeDirectory(millionDirectory());
    box.setFocus();
    QCoreApplication::processEvents();
    int round = 0;
    for (auto _ : state) {
        press(box, round++);
        QCoreApplication::processEvents();
        box.viewport()->repaint();
    }
    state.counters["entries"] = static_cast<double>(box.items().size());
}

void BM_MillionEndOrHome(benchmark::State& state)
{
    keyInMillion(state, [](TFileListBox& box, int round) {
        QTest::keyClick(&box, round % 2 == 0 ? Qt::Key_End : Qt::Key_Home);
    });
}

void BM_MillionPageDown(benchmark::State& state)
{
    keyInMillion(state, [](TFileListBox& box, int) { QTest::keyClick(&box, Qt::Key_PageDown); });
}

// The worst case: the typed text matches no name, so every name is looked at.
void BM_MillionTypeAheadKey(benchmark::State& state)
{
    keyInMillion(state, [](TFileListBox& box, int) { QTest::keyClick(&box, Qt::Key_Z); });
}

} // namespace

BENCHMARK(BM_RawReadSortCaseInsensitive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadSortBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileListModelRefill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileListBoxRefillPainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortedInsertionOneByOne)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EnterMillionFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LsSortMillionFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MillionEndOrHome)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_MillionPageDown)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_MillionTypeAheadKey)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

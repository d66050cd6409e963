// The platform layer's costs that the two systems share, measured by one program built for both:
// loading and saving 100 MB (a save that replaces the file, and one that overwrites a file with
// two hard links in place) and the refill of a file list of 100,000 files. It is built natively
// on Linux and with mingw-w64 for Windows, and bench/wine_rows.sh runs both in one go, the
// Windows one under Wine, and sets the rows side by side. Plain timing with std::chrono (Google
// Benchmark is not built for Windows here): each row is the median of its runs, in milliseconds.
// The folder of the 100,000 files is left in the given work folder for the next run.
#include "editor/text_file.h"
#include "navigator/file_list.h"
#include "platform/file_io.h"
#include "platform/file_system.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMb = std::size_t {1} << 20;
constexpr int kFiles = 100000;
constexpr int kRuns = 5;

double medianMs(int runs, const std::function<void()>& step)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void row(const char* name, double ms)
{
    std::printf("%s\t%.1f\n", name, ms);
    std::fflush(stdout);
}

// 100 MB of 80-byte lines.
std::string text()
{
    std::string line
        = "the quick brown fox jumps over the lazy dog, and the lazy dog lets it pass.";
    line.resize(79, '.');
    line += '\n';
    std::string all;
    all.reserve(100 * kMb);
    while (all.size() + line.size() <= 100 * kMb)
        all += line;
    return all;
}

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "platform_rows: %s failed\n", what);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const fs::path dir = root / "dirpad-platform-rows";
    fs::create_directories(dir / "files");
    const dirpad::CodePage page = dirpad::CodePage::current();
    const std::string bytes = text();
    const std::string path = (dir / "text.txt").string();
    check(dirpad::platform::saveWholeFile(path, bytes).stage == dirpad::platform::SaveStage::Done,
        "the first save");

    row("read 100 MB (the platform layer alone)", medianMs(kRuns, [&] {
        dirpad::platform::FileBytes read;
        check(
            dirpad::platform::readWholeFile(path, read).stage == dirpad::platform::ReadStage::Done,
            "read");
    }));
    row("load 100 MB (read and line-break rule)", medianMs(kRuns, [&] {
        const dirpad::editor::LoadedText loaded = dirpad::editor::loadText(path, page);
        check(loaded.bytes.size >= bytes.size(), "load");
    }));
    row("save 100 MB over a file (replaced)", medianMs(kRuns, [&] {
        check(
            dirpad::platform::saveWholeFile(path, bytes).stage == dirpad::platform::SaveStage::Done,
            "save");
    }));
    // A second name makes the save keep the file where it lies, with a copy of the old content.
    const fs::path link = dir / "link.txt";
    fs::create_hard_link(path, link);
    row("save 100 MB over a file with two links (in place)", medianMs(kRuns, [&] {
        check(
            dirpad::platform::saveWholeFile(path, bytes).stage == dirpad::platform::SaveStage::Done,
            "save in place");
    }));
    fs::remove(link);

    // The files are made once and kept for the next run (the other system's): under Wine each
    // new name costs a search of the folder without case, which makes 100,000 of them slow.
    if (fs::is_empty(dir / "files")) {
        for (int i = 0; i < kFiles; ++i)
            std::ofstream(dir / "files" / ("file" + std::to_string(i * 7919 % kFiles) + ".txt"));
    }
    auto& fileSystem = dirpad::platform::systemFileSystem();
    check(fileSystem.changeDirectory((dir / "files").string()) == 0, "entering the folder");
#ifdef _WIN32
    const auto syntax = dirpad::navigator::PathSyntax::windows(page);
#else
    const auto syntax = dirpad::navigator::PathSyntax::posix(page);
#endif
    dirpad::navigator::FileList list(fileSystem, syntax);
    list.windowCreated();
    row("refill of 100,000 files", medianMs(kRuns, [&] {
        list.refill();
        check(list.entries().size() == kFiles, "refill");
    }));
    check(fileSystem.changeDirectory(root.string()) == 0, "leaving the folder");
    fs::remove(dir / "text.txt");
    return 0;
}

// Rebuilding the directory list for a directory of 50,000 subdirectories, against the least that
// any listing must do: read the names and sort them.
#include "navigator/directory_list.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <clocale>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSubdirectories = 50000;
std::string g_directory;

std::vector<std::string> readDirectoryNames(const std::string& path)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    while (const dirent* d = ::readdir(dir)) {
        if (d->d_type == DT_DIR && d->d_name[0] != '.')
            names.emplace_back(d->d_name);
    }
    ::closedir(dir);
    return names;
}

void BM_Rebuild(benchmark::State& state)
{
    ::chdir(g_directory.c_str());
    dirpad::navigator::DirectoryList list(dirpad::platform::systemFileSystem(),
        dirpad::navigator::PathSyntax::posix(dirpad::CodePage::current()));
    for (auto _ : state) {
        list.rebuild();
        benchmark::DoNotOptimize(list.entries().data());
    }
    state.counters["entries"] = static_cast<double>(list.entries().size());
}

// The names sorted in the same order: case-insensitive, by the locale's collation.
void BM_ReadAndSortNoCase(benchmark::State& state)
{
    const dirpad::CodePage codePage = dirpad::CodePage::current();
    for (auto _ : state) {
        std::vector<std::string> names = readDirectoryNames(g_directory);
        std::vector<std::pair<std::string, std::string>> keyed;
        keyed.reserve(names.size());
        for (std::string& name : names)
            keyed.emplace_back(codePage.sortKeyNoCase(name), std::move(name));
        std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(keyed.data());
    }
}

// For scale only: plain byte order, which is not the order the list needs.
void BM_ReadAndSortBytes(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::string> names = readDirectoryNames(g_directory);
        std::sort(names.begin(), names.end());
        benchmark::DoNotOptimize(names.data());
    }
}

BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndSortNoCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndSortBytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    char pattern[] = "/tmp/dirpad-bench-dirlist-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    g_directory = pattern;
    for (int i = 0; i < kSubdirectories; ++i) {
        // Mixed case, so the case-insensitive order differs from the byte order.
        const std::string name
            = (i % 2 ? "Dir" : "dir") + std::to_string((i * 7919) % kSubdirectories);
        std::filesystem::create_directory(g_directory + "/" + name);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ::chdir("/");
    std::filesystem::remove_all(g_directory);
    return 0;
}

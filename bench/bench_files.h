// The large text files of the editor's benchmarks, made once per run under $TMPDIR or /tmp and
// deleted when the program ends; the baseline load they are measured against; and the process's
// peak resident memory.
#pragma once

#include "editor/line_breaks.h"
#include "editor/text_format.h"
#include "platform/file_io.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <string>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace dirpad::bench {

constexpr std::size_t kMb = std::size_t {1} << 20;

inline std::string tempDir()
{
    const char* dir = std::getenv("TMPDIR");
    return dir ? dir : "/tmp";
}

enum class Shape { LfLines, CrLfLines, OneLine };

// About a megabyte of whole 80-byte lines that differ from each other, or of one line without any
// break.
inline std::string chunkOf(Shape shape)
{
    std::string chunk;
    for (int i = 0; chunk.size() < kMb; ++i) {
        std::string line
            = "line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog ";
        line.resize(shape == Shape::CrLfLines ? 78 : 79, '.');
        chunk += line;
        chunk += shape == Shape::LfLines ? "\n" : shape == Shape::CrLfLines ? "\r\n" : " ";
    }
    return chunk;
}

// Deletes the files when the program ends, however the benchmarks went.
class TextFiles {
public:
    static TextFiles& instance()
    {
        static TextFiles files;
        return files;
    }
    TextFiles(const TextFiles&) = delete;
    TextFiles& operator=(const TextFiles&) = delete;
    ~TextFiles()
    {
        for (const auto& [key, path] : m_made) {
            if (!path.empty())
                ::unlink(path.c_str());
        }
    }

    // The file of `megabytes` in `shape`, written in chunks (so that writing it does not count
    // towards the process's peak memory) and flushed, so that its write-back does not run during
    // the measurements. Empty when the disk has less than twice its size free, or on an error.
    std::string file(Shape shape, std::size_t megabytes)
    {
        const auto key = std::make_pair(shape, megabytes);
        if (const auto found = m_made.find(key); found != m_made.end())
            return found->second;
        std::string& path = m_made[key];
        struct statvfs disk { };
        if (::statvfs(tempDir().c_str(), &disk) != 0
            || disk.f_bavail * disk.f_frsize < 2 * megabytes * kMb + 512 * kMb)
            return {};
        const char* names[] = {"lf", "crlf", "line"};
        path = tempDir() + "/dirpad-bench-" + names[static_cast<int>(shape)] + "-"
            + std::to_string(megabytes) + "mb.txt";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const std::string chunk = chunkOf(shape);
        bool written = fd >= 0;
        for (std::size_t size = 0; written && size < megabytes * kMb; size += chunk.size())
            written = ::write(fd, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size());
        written = written && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!written) {
            ::unlink(path.c_str());
            path.clear();
        }
        return path;
    }

private:
    TextFiles() = default;
    std::map<std::pair<Shape, std::size_t>, std::string> m_made;
};

inline std::string textFile(Shape shape, std::size_t megabytes)
{
    return TextFiles::instance().file(shape, megabytes);
}

// The baseline of a load: the file read into one buffer and the line-break rule run into a
// second, as loads were made before the single scan. Empty when the file cannot be read.
inline platform::FileBytes readAndApplyRule(const std::string& path, const CodePage& page)
{
    platform::FileBytes bytes;
    if (platform::readWholeFile(path, bytes).stage != platform::ReadStage::Done)
        return {};
    return editor::textFromFileBytes(std::move(bytes), page);
}

// A field of /proc/self/status given in kB, in MiB.
inline double statusMb(const char* field)
{
    const std::string prefix = std::string(field) + ":";
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(prefix, 0) == 0)
            return std::atof(line.c_str() + prefix.size()) / 1024;
    }
    return 0;
}

inline double peakResidentMb()
{
    return statusMb("VmHWM");
}

// The baseline of every load: read the file and run the line-break rule, nothing more.
inline void readAndRule(benchmark::State& state, Shape shape, std::size_t megabytes)
{
    const std::string path = textFile(shape, megabytes);
    if (path.empty()) {
        state.SkipWithError("not enough free disk space for the test file");
        return;
    }
    const CodePage page = CodePage::current();
    for (auto _ : state) {
        platform::FileBytes text = readAndApplyRule(path, page);
        benchmark::DoNotOptimize(text.data.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * megabytes * kMb));
    state.counters["peak_rss_MB"] = peakResidentMb();
}

// The read floor: the file read into a fresh huge-page buffer and its lines counted, nothing
// more.
inline void readAndCountLines(benchmark::State& state, Shape shape, std::size_t megabytes)
{
    const std::string path = textFile(shape, megabytes);
    if (path.empty()) {
        state.SkipWithError("not enough free disk space for the test file");
        return;
    }
    for (auto _ : state) {
        platform::FileBytes bytes;
        if (platform::readWholeFile(path, bytes).stage != platform::ReadStage::Done) {
            state.SkipWithError("the read failed");
            break;
        }
        benchmark::DoNotOptimize(editor::countLf(bytes.data.get(), bytes.data.get() + bytes.size));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * megabytes * kMb));
    state.counters["peak_rss_MB"] = peakResidentMb();
}

} // namespace dirpad::bench

// What each way of saving 1 GB costs, against one write and fsync of the same bytes: a file
// replaced by a rename (the new content in an unnamed file beside it), a hard-linked file
// overwritten in place while a copy of its old content is on disk, and the same on btrfs, where
// the copy is a clone and the new content is cloned onto the file in one step.
// Run: build/save_paths_bench. It writes under $TMPDIR or /tmp; the btrfs row needs root and a
// loop device (a 4 GB sparse image, mounted in a mount namespace of the program's own) and is
// skipped without them.
#include "bench_files.h"
#include "platform/file_io.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using dirpad::bench::kMb;
using dirpad::bench::tempDir;

constexpr std::size_t kSize = 1024 * kMb;

const std::string& text()
{
    static const std::string bytes = [] {
        std::string chunk = dirpad::bench::chunkOf(dirpad::bench::Shape::CrLfLines);
        std::string all;
        all.reserve(kSize);
        while (all.size() + chunk.size() <= kSize)
            all += chunk;
        return all;
    }();
    return bytes;
}

bool enoughRoom(const std::string& directory, std::size_t bytes)
{
    struct statvfs vfs { };
    return ::statvfs(directory.c_str(), &vfs) == 0
        && static_cast<std::size_t>(vfs.f_bavail) * vfs.f_frsize > bytes;
}

enum class Links { One, Two };

void save(benchmark::State& state, const std::string& directory, Links links)
{
    if (directory.empty() || !enoughRoom(directory, 3 * kSize)) {
        state.SkipWithError("no room for three copies of the text here");
        return;
    }
    const std::string file = directory + "/dirpad-bench-save";
    const std::string other = directory + "/dirpad-bench-save-link";
    if (dirpad::platform::saveWholeFile(file, text()).stage != dirpad::platform::SaveStage::Done) {
        state.SkipWithError("the first save failed");
        return;
    }
    if (links == Links::Two)
        ::link(file.c_str(), other.c_str());
    for (auto _ : state) {
        if (dirpad::platform::saveWholeFile(file, text()).stage
            != dirpad::platform::SaveStage::Done) {
            state.SkipWithError("a save failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
    ::unlink(file.c_str());
    ::unlink(other.c_str());
}

// A btrfs file system on a sparse image, mounted where only this program sees it; empty when
// that cannot be had here.
std::string btrfsDirectory()
{
    static const std::string directory = [] {
        if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0
            || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string();
        const std::string base = tempDir() + "/dirpad-bench-btrfs";
        const std::string commands = "mkdir -p " + base + "/mnt && truncate -s 4G " + base
            + "/image && mkfs.btrfs -q -f " + base + "/image >/dev/null 2>&1 && mount -o loop "
            + base + "/image " + base + "/mnt";
        if (std::system(commands.c_str()) != 0)
            return std::string();
        std::atexit([] {
            const std::string base = tempDir() + "/dirpad-bench-btrfs";
            ::umount2((base + "/mnt").c_str(), MNT_DETACH);
            ::unlink((base + "/image").c_str());
            ::rmdir((base + "/mnt").c_str());
            ::rmdir(base.c_str());
        });
        return base + "/mnt";
    }();
    return directory;
}

void BM_Save1GByRename(benchmark::State& state)
{
    save(state, tempDir(), Links::One);
}

void BM_Save1GInPlaceWithCopy(benchmark::State& state)
{
    save(state, tempDir(), Links::Two);
}

void BM_Save1GInPlaceByCloneOnBtrfs(benchmark::State& state)
{
    save(state, btrfsDirectory(), Links::Two);
}

// The floor: the same bytes written over an existing file and put on disk.
void writeAndFsync(benchmark::State& state, const std::string& directory)
{
    if (directory.empty()) {
        state.SkipWithError("no such file system here");
        return;
    }
    const std::string file = directory + "/dirpad-bench-write";
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        for (std::size_t done = 0; done < text().size();) {
            const ssize_t n = ::write(fd, text().data() + done, text().size() - done);
            if (n <= 0) {
                state.SkipWithError("the write failed");
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
    ::unlink(file.c_str());
}

void BM_WriteAndFsync1G(benchmark::State& state)
{
    writeAndFsync(state, tempDir());
}

void BM_WriteAndFsync1GOnBtrfs(benchmark::State& state)
{
    writeAndFsync(state, btrfsDirectory());
}

} // namespace

BENCHMARK(BM_WriteAndFsync1G)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Save1GByRename)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Save1GInPlaceWithCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Save1GInPlaceByCloneOnBtrfs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteAndFsync1GOnBtrfs)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();

// The read floor of a load on each system, by the plainest program that does its work: the file
// read in 16 MiB calls into fresh memory from the system's own allocator (VirtualAlloc on
// Windows, mmap with huge pages on Linux) and its LF bytes counted. Built by both builds; under
// Wine it is what Wine itself costs for the read that dirpad's load makes.
//   read_floor FILE [RUNS]   prints the median time of the runs in milliseconds, then the count
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr std::size_t kStep = std::size_t {16} << 20;

std::size_t countLf(const char* bytes, std::size_t size)
{
    std::size_t count = 0;
    const char* at = bytes;
    const char* const end = bytes + size;
    while (at < end) {
        const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        if (found == nullptr)
            break;
        ++count;
        at = static_cast<const char*>(found) + 1;
    }
    return count;
}

// Reads the whole file into fresh memory; false when it cannot.
bool readOnce(const char* path, std::size_t& lines)
{
#ifdef _WIN32
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size {};
    GetFileSizeEx(file, &size);
    const auto total = static_cast<std::size_t>(size.QuadPart);
    char* const memory = static_cast<char*>(
        VirtualAlloc(nullptr, total + 1, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    std::size_t done = 0;
    while (memory != nullptr && done < total) {
        DWORD got = 0;
        const auto want = static_cast<DWORD>(std::min(kStep, total - done));
        if (!ReadFile(file, memory + done, want, &got, nullptr) || got == 0)
            break;
        done += got;
    }
    CloseHandle(file);
    if (memory == nullptr)
        return false;
    lines = countLf(memory, done);
    VirtualFree(memory, 0, MEM_RELEASE);
    return done == total;
#else
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info { };
    ::fstat(fd, &info);
    const auto total = static_cast<std::size_t>(info.st_size);
    void* const mapped
        = ::mmap(nullptr, total + 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        ::close(fd);
        return false;
    }
    // Huge pages, as dirpad's own buffers ask for (the system gives them only when asked).
    ::madvise(mapped, total + 1, MADV_HUGEPAGE);
    char* const memory = static_cast<char*>(mapped);
    std::size_t done = 0;
    while (done < total) {
        const ssize_t got = ::read(fd, memory + done, std::min(kStep, total - done));
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    lines = countLf(memory, done);
    ::munmap(mapped, total + 1);
    return done == total;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: read_floor FILE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::vector<double> times;
    std::size_t lines = 0;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!readOnce(argv[1], lines)) {
            std::fprintf(stderr, "read_floor: cannot read %s\n", argv[1]);
            return 1;
        }
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%.1f\t%zu\n", times[times.size() / 2], lines);
    return 0;
}

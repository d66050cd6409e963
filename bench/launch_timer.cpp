// Times a program's start as its user waits for it: from the moment it is started until its window
// is mapped and the program has gone quiet. Run on an X server of its own (bench/startup.sh starts
// Xvfb) with no window manager, so that the first top-level window mapped is the program's.
//
//   launch_timer [--quiet-ms Q] [--timeout-ms T] -- PROGRAM [ARG ...]
//
// Prints one line, "map_ms ready_ms cpu_ms peak_kb":
//   map_ms   the time from fork to the MapNotify of the first top-level window;
//   ready_ms the first moment at or after the map from which the program, all its threads
//            together, used less than 1 ms of processor time over the next Q ms (250 unless
//            told): the window is up and the start-up work is done, the first paint included;
//   cpu_ms   the processor time (user + system, all threads) the program had used by ready_ms;
//   peak_kb  the program's peak resident memory (VmHWM) at the end of the quiet period.
// The program is then ended with SIGTERM. Exits with 1 if no window came, the program died or it
// did not go quiet within T ms (20,000 unless told).
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

constexpr long kSampleNs = 2'000'000; // how often the processor time is read after the map
constexpr long long kQuietCpuNs = 1'000'000; // what still counts as quiet over a quiet period

long long nowNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

// Processor time of all the process's threads in ns: the sum of each live thread's schedstat
// (exact, unlike the clock ticks of /proc/PID/stat), or the process's own utime + stime when that
// is larger, as it is once threads have ended.
long long processCpuNs(pid_t pid)
{
    const std::string proc = "/proc/" + std::to_string(pid);
    long long live = 0;
    if (DIR* dir = opendir((proc + "/task").c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream in(proc + "/task/" + entry->d_name + "/schedstat");
            long long run = 0;
            if (in >> run)
                live += run;
        }
        closedir(dir);
    }
    std::ifstream stat(proc + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return live;
    // After the command come the state (field 3) and more; utime and stime are fields 14 and 15.
    std::vector<std::string> fields;
    std::size_t pos = close + 2;
    while (pos < line.size() && fields.size() < 13) {
        const std::size_t end = line.find(' ', pos);
        fields.push_back(line.substr(pos, end - pos));
        pos = end == std::string::npos ? line.size() : end + 1;
    }
    if (fields.size() < 13)
        return live;
    const long long ticks = std::atoll(fields[11].c_str()) + std::atoll(fields[12].c_str());
    return std::max(live, ticks * (1'000'000'000LL / sysconf(_SC_CLK_TCK)));
}

long peakResidentKb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (in >> key) {
        if (key == "VmHWM:") {
            long kb = 0;
            in >> kb;
            return kb;
        }
        in.ignore(1 << 20, '\n');
    }
    return -1;
}

bool running(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

void end(pid_t pid)
{
    if (!running(pid))
        return;
    kill(pid, SIGTERM);
    for (int tries = 0; tries < 100 && running(pid); ++tries) {
        timespec pause {0, 20'000'000};
        nanosleep(&pause, nullptr);
    }
    if (running(pid)) {
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

struct Sample {
    long long at;
    long long cpu;
};

int usage()
{
    std::fprintf(
        stderr, "usage: launch_timer [--quiet-ms Q] [--timeout-ms T] -- PROGRAM [ARG ...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    long long quietNs = 250'000'000;
    long long timeoutNs = 20'000'000'000;
    int i = 1;
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        if (i + 1 < argc && std::strcmp(argv[i], "--quiet-ms") == 0)
            quietNs = std::atoll(argv[++i]) * 1'000'000LL;
        else if (i + 1 < argc && std::strcmp(argv[i], "--timeout-ms") == 0)
            timeoutNs = std::atoll(argv[++i]) * 1'000'000LL;
        else
            return usage();
    }
    if (i >= argc || quietNs <= 0)
        return usage();

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "launch_timer: cannot open the display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(connection,
        xcb_change_window_attributes_checked(connection, screen->root, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        std::fprintf(stderr, "launch_timer: cannot watch the root window\n");
        std::free(error);
        return 1;
    }

    const long long start = nowNs();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        close(xcb_get_file_descriptor(connection));
        execvp(argv[i], argv + i);
        std::perror(argv[i]);
        _exit(127);
    }

    long long mappedAt = -1;
    std::vector<Sample> samples;
    pollfd fd {xcb_get_file_descriptor(connection), POLLIN, 0};
    // The candidate start of the quiet period, and the first sample a quiet period after it.
    std::size_t from = 0;
    std::size_t to = 0;
    bool quiet = false;
    while (!quiet && nowNs() - start <= timeoutNs && running(child)) {
        if (mappedAt < 0) {
            // Wait for the map without sampling, so as not to take processor time from the
            // program while it starts; look at the program now and then in case it died.
            poll(&fd, 1, 50);
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && mappedAt < 0
                    && !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect)
                    mappedAt = nowNs();
                std::free(event);
            }
            if (mappedAt < 0)
                continue;
        } else {
            timespec pause {0, kSampleNs};
            nanosleep(&pause, nullptr);
        }
        samples.push_back({nowNs(), processCpuNs(child)});
        // Each candidate start is judged once the samples reach a quiet period past it.
        while (!quiet && samples.back().at - samples[from].at >= quietNs) {
            to = std::max(to, from);
            while (samples[to].at - samples[from].at < quietNs)
                ++to;
            if (samples[to].cpu - samples[from].cpu < kQuietCpuNs)
                quiet = true;
            else
                ++from;
        }
    }
    if (quiet) {
        std::printf("%.1f %.1f %.1f %ld\n", (mappedAt - start) / 1e6,
            (samples[from].at - start) / 1e6, samples[from].cpu / 1e6, peakResidentKb(child));
        std::fflush(stdout);
    } else {
        std::fprintf(stderr, "launch_timer: %s\n",
            mappedAt < 0 ? "no window was mapped" : "the program did not go quiet in time");
    }
    end(child);
    xcb_disconnect(connection);
    return quiet ? 0 : 1;
}

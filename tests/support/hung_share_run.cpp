// Runs a command with a network share whose server never answers mounted on a directory, in a
// mount namespace of its own (which the command and its children share), for looking at the
// window, or driving dirpad.exe under Wine, while a file call hangs. Needs root.
//   hung_share_run DIR COMMAND [ARG...]
// With HUNG_SHARE_WHEN=FILE in the environment the share is mounted only once FILE exists, so
// that the command can start (and a program show its window) before the share hangs.
// The share is let go when the command ends, so the calls still blocked in it end too.
#include "support/hung_share.h"
#include "support/private_mounts.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fputs("usage: hung_share_run DIR COMMAND [ARG...]\n", stderr);
        return 2;
    }
    if (!dirpad::testing::usePrivateMounts()) {
        std::fputs("hung_share_run: no private mount namespace here (needs root)\n", stderr);
        return 77;
    }
    const char* when = std::getenv("HUNG_SHARE_WHEN");
    std::optional<dirpad::testing::HungShare> share;
    if (when == nullptr) {
        share.emplace(argv[1]);
        if (!share->whyNot().empty()) {
            std::fprintf(stderr, "hung_share_run: %s\n", share->whyNot().c_str());
            return 77;
        }
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(argv[2], argv + 2);
        std::perror("hung_share_run: exec");
        ::_exit(127);
    }
    if (when != nullptr && child > 0) {
        int status = 0;
        while (::access(when, F_OK) != 0 && ::waitpid(child, &status, WNOHANG) == 0)
            ::usleep(50000);
        share.emplace(argv[1]);
        if (!share->whyNot().empty())
            std::fprintf(stderr, "hung_share_run: %s\n", share->whyNot().c_str());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

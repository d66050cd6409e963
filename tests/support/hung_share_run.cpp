// Runs a command with a network share whose server never answers mounted on a directory, in a
// mount namespace of its own (which the command and its children share), for looking at the
// window, or driving dirpad.exe under Wine, while a file call hangs. Needs root.
//   hung_share_run DIR COMMAND [ARG...]
// The share is let go when the command ends, so the calls still blocked in it end too.
#include "support/hung_share.h"
#include "support/private_mounts.h"

#include <cstdio>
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
    dirpad::testing::HungShare share(argv[1]);
    if (!share.whyNot().empty()) {
        std::fprintf(stderr, "hung_share_run: %s\n", share.whyNot().c_str());
        return 77;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(argv[2], argv + 2);
        std::perror("hung_share_run: exec");
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

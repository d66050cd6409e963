// Writing a text held in many pieces with gathering writes (pwritev): at most IOV_MAX pieces a
// call, resumed after a call that wrote less than it was given or was interrupted by a signal.
// The system call is a parameter, so that the resumption can be tested with a writer that takes
// a few bytes at a time.
#pragma once

#include <cerrno>
#include <climits>
#include <cstddef>
#include <span>
#include <string_view>
#include <sys/types.h>
#include <sys/uio.h>

namespace dirpad::platform {

// At most this many pieces go into one call; the system refuses more.
constexpr int kMaxPiecesPerWrite = IOV_MAX;

// Writes the concatenation of `pieces` from `offset` on with `write(const iovec*, int, off_t)`,
// which behaves as pwritev. Returns 0, or the errno of the call that failed; a call that writes
// nothing counts as a full disk.
template <class Write>
[[nodiscard]] int writeGathered(std::span<const std::string_view> pieces, off_t offset, Write write)
{
    iovec batch[kMaxPiecesPerWrite];
    std::size_t next = 0; // the first piece not written whole
    std::size_t done = 0; // bytes of that piece already written
    while (true) {
        int count = 0;
        for (std::size_t i = next; i < pieces.size() && count < kMaxPiecesPerWrite; ++i) {
            const std::size_t from = i == next ? done : 0;
            if (pieces[i].size() > from) {
                batch[count++]
                    = {const_cast<char*>(pieces[i].data() + from), pieces[i].size() - from};
            }
        }
        if (count == 0)
            return 0;
        const ssize_t n = write(batch, count, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        offset += n;
        for (auto left = static_cast<std::size_t>(n); left > 0;) {
            const std::size_t rest = pieces[next].size() - done;
            if (left < rest) {
                done += left;
                break;
            }
            left -= rest;
            ++next;
            done = 0;
        }
    }
}

} // namespace dirpad::platform

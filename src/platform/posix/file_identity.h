// Making a new file look like an old one: owner, permission bits, extended attributes and access
// list, so that a file written beside another and renamed over it is the same file to its users.
#pragma once

#include <sys/stat.h>

namespace dirpad::platform {

// Gives the new file `to` exactly the extended attributes of `from`: its user attributes, its
// access list and the rest, and none that the directory's default access list gave the new
// file. False when one cannot be copied or removed.
[[nodiscard]] bool copyAttributes(int from, int to);

// Gives the open file `fd` the owner, permission bits and extended attributes of the open file
// `oldFd`, whose status is `old`. False when it cannot, or when the result still differs.
[[nodiscard]] bool takeOverIdentity(int fd, int oldFd, const struct stat& old);

} // namespace dirpad::platform

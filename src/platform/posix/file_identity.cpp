#include "platform/posix/file_identity.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace dirpad::platform {

namespace {

// Reads a list or a value of extended attributes: `get(buffer, size)` is the system call, which
// tells the size needed when given none. The attributes may change in between, so a buffer that
// has become too small is sized again. False with errno when the call fails.
template <typename Get> bool readAttributeBytes(Get get, std::string& out)
{
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return false;
        out.resize(static_cast<std::size_t>(size));
        const ssize_t read = size == 0 ? 0 : get(out.data(), out.size());
        if (read >= 0) {
            out.resize(static_cast<std::size_t>(read));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// The names of an open file's extended attributes, each ended by a zero byte. A file system
// that keeps no attributes has none to list.
bool attributeNames(int fd, std::string& names)
{
    if (readAttributeBytes(
            [fd](char* buffer, std::size_t size) { return ::flistxattr(fd, buffer, size); }, names))
        return true;
    names.clear();
    return errno == ENOTSUP;
}

std::vector<std::string_view> splitNames(const std::string& names)
{
    std::vector<std::string_view> split;
    for (std::size_t at = 0; at < names.size();) {
        const std::string_view name(names.c_str() + at);
        split.push_back(name);
        at += name.size() + 1;
    }
    return split;
}

} // namespace

// Gives the new file `to` exactly the extended attributes of `from`: its user attributes, its
// access list (system.posix_acl_access, whose mask is the group's access) and the rest, and
// none that the directory's default access list gave the new file. False when one cannot be
// copied or removed (a file system that refuses it, a namespace such as security.capability
// that needs privileges the caller lacks): a rename would then lose what the user has.
bool copyAttributes(int from, int to)
{
    std::string names;
    if (!attributeNames(from, names))
        return false;
    const auto valueOf = [](int fd, const char* key, std::string& value) {
        const auto get = [fd, key](char* buffer, std::size_t size) {
            return ::fgetxattr(fd, key, buffer, size);
        };
        return readAttributeBytes(get, value);
    };
    std::vector<std::string_view> kept;
    std::string value;
    std::string given;
    for (const std::string_view name : splitNames(names)) {
        const char* key = name.data();
        if (!valueOf(from, key, value)) {
            if (errno == ENODATA) // removed since it was listed
                continue;
            return false;
        }
        // A value that the new file was given already (a security label) is not set again,
        // which could need a privilege that keeping it does not.
        const bool same = valueOf(to, key, given) && given == value;
        if (!same && ::fsetxattr(to, key, value.data(), value.size(), 0) != 0)
            return false;
        kept.push_back(name);
    }
    std::string made;
    if (!attributeNames(to, made))
        return false;
    for (const std::string_view name : splitNames(made)) {
        if (std::find(kept.begin(), kept.end(), name) == kept.end()
            && ::fremovexattr(to, name.data()) != 0 && errno != ENODATA)
            return false;
    }
    return true;
}

// Makes the new file look like the old one: owner, permission bits, extended attributes. False
// when it cannot, or when the result still differs (setting the mode or an access list clears
// the set-group-ID bit for a caller outside the file's group).
bool takeOverIdentity(int fd, int oldFd, const struct stat& old)
{
    // Ownership first: changing the owner clears the set-user-ID and set-group-ID bits and a
    // file capability, which are given after it. The access list comes after the mode, which
    // would otherwise rewrite the list's mask from the group bits.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 || ::fchmod(fd, old.st_mode & 07777) != 0
        || !copyAttributes(oldFd, fd))
        return false;
    struct stat made { };
    return ::fstat(fd, &made) == 0 && made.st_mode == old.st_mode && made.st_uid == old.st_uid
        && made.st_gid == old.st_gid;
}

} // namespace dirpad::platform

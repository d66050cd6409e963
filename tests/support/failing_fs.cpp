// A file system whose device fails: it holds two files of 300,000 bytes, "good" and "failing".
// "good" reads whole; "failing" delivers its first 65,536 bytes and then answers every read with
// EIO, as a disk, a USB stick or a network share does when a sector or the link goes bad after
// the file was opened. Reads bypass the page cache, so every read reaches the file system.
//
// Run as `failing_fs MOUNTPOINT`; it serves in the foreground until it is killed.
#define FUSE_USE_VERSION 31

#include <cerrno>
#include <cstring>
#include <fuse.h>
#include <string_view>
#include <sys/stat.h>

namespace {

constexpr off_t kFileSize = 300000;
constexpr off_t kReadableBytes = 65536;

char byteAt(off_t offset)
{
    return static_cast<char>('a' + offset % 26);
}

int getAttributes(const char* path, struct stat* st, fuse_file_info*)
{
    std::memset(st, 0, sizeof *st);
    const std::string_view name(path);
    if (name == "/") {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (name != "/good" && name != "/failing")
        return -ENOENT;
    st->st_mode = S_IFREG | 0644;
    st->st_nlink = 1;
    st->st_size = kFileSize;
    return 0;
}

int readDirectory(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
    fuse_readdir_flags)
{
    if (std::string_view(path) != "/")
        return -ENOENT;
    for (const char* name : {".", "..", "good", "failing"})
        fill(buffer, name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    return 0;
}

int openFile(const char* path, fuse_file_info* info)
{
    const std::string_view name(path);
    if (name != "/good" && name != "/failing")
        return -ENOENT;
    if ((info->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    info->direct_io = 1;
    return 0;
}

int readFile(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info*)
{
    const bool failing = std::string_view(path) == "/failing";
    if (failing && offset >= kReadableBytes)
        return -EIO;
    const off_t end = failing ? kReadableBytes : kFileSize;
    if (offset >= end)
        return 0;
    const off_t count = std::min<off_t>(static_cast<off_t>(size), end - offset);
    for (off_t i = 0; i < count; ++i)
        buffer[i] = byteAt(offset + i);
    return static_cast<int>(count);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    fuse_operations operations {};
    operations.getattr = getAttributes;
    operations.readdir = readDirectory;
    operations.open = openFile;
    operations.read = readFile;
    char* args[] = {argv[0], const_cast<char*>("-f"), const_cast<char*>("-s"),
        const_cast<char*>("-o"), const_cast<char*>("fsname=failing"), argv[1], nullptr};
    return fuse_main(6, args, &operations, nullptr);
}

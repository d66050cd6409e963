// The drives of a Windows machine: the letters the system has, each with its kind, the label of a
// fixed, CD or RAM drive, and the remote name of a network drive. A network drive is asked only
// the redirector's own table (WNetGetConnectionA), never the server, and a removable drive is
// not asked at all, so neither a dead server nor an empty slot can hold up the list.
#include "platform/volumes.h"

#include "platform/win32/handle.h"

#include <algorithm>
#include <future>
#include <system_error>
#include <windows.h>
#include <winnetwk.h>

namespace dirpad::platform {

namespace {

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

VolumeKind kindOf(UINT type)
{
    switch (type) {
    case DRIVE_REMOVABLE:
        return VolumeKind::Removable;
    case DRIVE_REMOTE:
        return VolumeKind::Network;
    case DRIVE_CDROM:
        return VolumeKind::Cd;
    case DRIVE_RAMDISK:
        return VolumeKind::RamDisk;
    default:
        return VolumeKind::Fixed;
    }
}

std::string volumeLabel(const std::string& root)
{
    char label[MAX_PATH + 1] = {};
    QuietDriveErrors quiet;
    if (!GetVolumeInformationA(
            root.c_str(), label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0))
        return {};
    return label;
}

std::string remoteName(const std::string& root)
{
    const std::string local = root.substr(0, 2);
    std::string remote(MAX_PATH, '\0');
    DWORD size = static_cast<DWORD>(remote.size());
    DWORD result = WNetGetConnectionA(local.c_str(), remote.data(), &size);
    if (result == ERROR_MORE_DATA) {
        remote.assign(size, '\0');
        result = WNetGetConnectionA(local.c_str(), remote.data(), &size);
    }
    if (result != NO_ERROR)
        return {};
    remote.resize(std::min(remote.find('\0'), remote.size()));
    return remote;
}

std::vector<Volume> askVolumes()
{
    std::vector<Volume> volumes;
    std::string roots(4 * 26 + 1, '\0');
    const DWORD n = GetLogicalDriveStringsA(static_cast<DWORD>(roots.size()), roots.data());
    if (n == 0 || n >= roots.size())
        return volumes;
    // "A:\", "C:\", ... each ended by a NUL, in letter order.
    for (std::size_t i = 0; i < n && roots[i] != '\0';) {
        const std::string root = roots.c_str() + i;
        i += root.size() + 1;
        const UINT type = GetDriveTypeA(root.c_str());
        if (type == DRIVE_NO_ROOT_DIR)
            continue;
        Volume volume;
        volume.mountPoint = root;
        volume.mountPoint[0] = asciiLower(root[0]);
        volume.name = volume.mountPoint.substr(0, 2);
        volume.kind = kindOf(type);
        if (volume.kind == VolumeKind::Network)
            volume.source = remoteName(root);
        else if (volume.kind != VolumeKind::Removable)
            volume.label = volumeLabel(root);
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

// The answer asked for ahead by askVolumesAhead, until the table's first call takes it.
std::future<std::vector<Volume>>& aheadAnswer()
{
    static std::future<std::vector<Volume>> answer;
    return answer;
}

class Win32VolumeTable final : public VolumeTable {
public:
    std::vector<Volume> volumes() override
    {
        if (std::future<std::vector<Volume>>& ahead = aheadAnswer(); ahead.valid())
            return ahead.get();
        return askVolumes();
    }
};

} // namespace

bool isPathUnder(std::string_view path, std::string_view dir)
{
    // Drive letters and the names of a share compare without case, and either slash separates.
    // Both are read by whole characters: a double-byte character matches only itself, so neither
    // its second byte nor a letter's case is ever folded or taken for a separator.
    const CodePage page = CodePage::current();
    bool dirEndsWithSeparator = false;
    std::size_t i = 0;
    while (i < dir.size()) {
        if (i >= path.size())
            return false;
        const std::size_t length = page.charLength(dir.substr(i));
        if (page.charLength(path.substr(i)) != length)
            return false;
        if (length == 1) {
            const char a = path[i];
            const char b = dir[i];
            if (!(asciiLower(a) == asciiLower(b) || (isSeparator(a) && isSeparator(b))))
                return false;
            dirEndsWithSeparator = isSeparator(b);
        } else {
            if (path.substr(i, length) != dir.substr(i, length))
                return false;
            dirEndsWithSeparator = false;
        }
        i += length;
    }
    return path.size() == dir.size() || dirEndsWithSeparator
        || (page.charLength(path.substr(i)) == 1 && isSeparator(path[i]));
}

void askVolumesAhead()
{
    if (aheadAnswer().valid())
        return;
    try {
        aheadAnswer() = std::async(std::launch::async, askVolumes);
    } catch (const std::system_error&) {
        // No thread to spare: the first call asks, as every later one does.
    }
}

VolumeTable& systemVolumeTable()
{
    static Win32VolumeTable table;
    return table;
}

} // namespace dirpad::platform

// The drive box's behaviour, without a window: the list it shows, the drive it holds, the link
// both ways with the directory list, its keys and its type-ahead. A window maps its toolkit's
// events to these calls and shows what the view is told.
#pragma once

#include "base/code_page.h"
#include "navigator/directory_list.h"
#include "navigator/drive_list.h"
#include "navigator/list_keys.h"
#include "navigator/path_syntax.h"
#include "platform/file_system.h"
#include "platform/volumes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dirpad::navigator {

// What the drive box tells its window.
class DriveBoxView {
public:
    virtual ~DriveBoxView() = default;
    // The rows are now these entries' texts, none of them selected.
    virtual void showEntries(const std::vector<DriveEntry>& entries) = 0;
    // The selected row, or none.
    virtual void showSelected(std::optional<std::size_t> row) = 0;
};

class DriveBox;

// The directory list as the drive box reaches it. Whichever of the two goes first unlinks them.
class DriveBoxDirectories {
public:
    DriveBoxDirectories() = default;
    DriveBoxDirectories(const DriveBoxDirectories&) = delete;
    DriveBoxDirectories& operator=(const DriveBoxDirectories&) = delete;
    virtual ~DriveBoxDirectories();
    // The list's directory; empty before it has one.
    [[nodiscard]] virtual const std::string& directory() const = 0;
    // Moves the list to the drive's working directory (nothing for none).
    virtual void switchDrive(const std::optional<std::string>& drive) = 0;
    // Links the list back to the drive box, or unlinks it.
    virtual void setDrives(Drives* drives) = 0;

private:
    friend class DriveBox;
    DriveBox* m_driveBox = nullptr;
};

class DriveBox final : private Drives {
public:
    // What became of a typed character.
    enum class Typed {
        Taken, // the box took it, whether or not the selection moved
        PassOn, // no entry matched: the key goes on to the box's ordinary handling
    };

    // `startDirectory` is the directory the program starts in (empty when unknown): its drive is
    // chosen when the box is first shown. `syntax` gives the root of a path on no listed drive.
    DriveBox(DriveBoxView& view, platform::VolumeTable& volumes, platform::FileSystem& fileSystem,
        PathSyntax syntax, std::string startDirectory);
    ~DriveBox() override;
    DriveBox(const DriveBox&) = delete;
    DriveBox& operator=(const DriveBox&) = delete;

    void setDirectories(DriveBoxDirectories* directories);
    // Where volumes come from and how directories are tested, until the box is first shown.
    void setSources(platform::VolumeTable& volumes, platform::FileSystem& fileSystem)
    {
        m_volumes = &volumes;
        m_fileSystem = &fileSystem;
    }

    // The first showing builds the list from the volumes and chooses the start directory's drive;
    // later showings change nothing.
    void shown(const CodePage& codePage);

    // The user chose row `row` (a pick from the opened list, a wheel turn, a move by the box's
    // own keys).
    void chooseRow(std::size_t row);
    // Chooses `drive` (none: no drive) and moves the directory list to it. Choosing the drive the
    // box holds again does nothing.
    void chooseDrive(const std::optional<std::string>& drive);

    // A key that moves the selection of the closed box; each move is a choice of its own.
    void moveByKey(ListKey key, std::size_t visibleRows);
    // Backspace: shortens the typed prefix and changes nothing else.
    void backspace(std::int64_t nowMs, const CodePage& codePage);
    // A typed character as the code page's bytes (empty when the code page cannot hold it).
    [[nodiscard]] Typed type(std::string_view bytes, std::int64_t nowMs, const CodePage& codePage);

    [[nodiscard]] const DriveList& list() const { return m_list; }
    [[nodiscard]] const std::optional<std::string>& drive() const { return m_list.drive(); }

    // The listed drive that holds `path`, else the path's root.
    [[nodiscard]] std::string driveOf(const std::string& path) override;
    // The directory that switching to `drive` enters: the last directory entered on it in this
    // run while that still exists, else the drive's mount point.
    [[nodiscard]] std::string workingDirectory(const std::string& drive) override;

private:
    friend class DriveBoxDirectories;

    void directoryEntered(const std::string& directory) override;
    void chooseDrive(const std::string& drive) override;
    void noteListDirectory();

    DriveBoxView& m_view;
    platform::VolumeTable* m_volumes;
    platform::FileSystem* m_fileSystem;
    PathSyntax m_syntax;
    std::string m_startDirectory;
    DriveList m_list;
    DriveBoxDirectories* m_directories = nullptr;
    bool m_built = false;
};

} // namespace dirpad::navigator

// TDirectoryListBox: the root, the ancestors, the current directory and its subdirectories; opening
// an entry makes it the current directory and hands it to the file list.
#pragma once

#include <QListView>
#include <optional>
#include <string>

class TFileListBox;

// What the directory list asks of the drive list when it moves to another volume.
class DriveChooser {
public:
    virtual ~DriveChooser() = default;
    virtual void chooseDrive(const std::optional<std::string>& drive) = 0;
    // The directory that switching to `drive` enters: the last directory entered on that volume
    // in this run while it still exists, else the drive (its mount point) itself.
    [[nodiscard]] virtual std::string driveDirectory(const std::string& drive) { return drive; }
    // The listed drive (the longest mount point) that holds `path`; none when the chooser knows
    // no drives yet.
    [[nodiscard]] virtual std::optional<std::string> driveOfPath(const std::string& path)
    {
        (void)path;
        return std::nullopt;
    }
};

class TDirectoryListBox : public QListView {
    Q_OBJECT

public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    void setFileList(TFileListBox* fileList);
    void setDriveChooser(DriveChooser* chooser);
    void setItemHeight(int pixels);
    [[nodiscard]] const std::string& directory() const { return m_directory; }

    void openSelectedEntry();
    void goToDirectory(const std::string& path);
    // Makes the drive's working directory the current directory (a drive is a mount point here).
    void switchDrive(const std::optional<std::string>& drive);

signals:
    void OnClick();

private:
    std::string m_directory;
    TFileListBox* m_fileList = nullptr;
    DriveChooser* m_driveChooser = nullptr;
};

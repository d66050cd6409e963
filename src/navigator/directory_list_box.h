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

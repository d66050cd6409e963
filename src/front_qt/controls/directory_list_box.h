// TDirectoryListBox: the root, the ancestors, the current directory and its subdirectories; opening
// an entry makes it the current directory and hands it to the file list.
#pragma once

#include "controls/list_input.h"
#include "navigator/drive_box.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class TFileListBox;
namespace dirpad::navigator {
class DirectoryListControl;
}
namespace dirpad::front_qt {
class DirectoryRows;
class DirectoryRowDelegate;
} // namespace dirpad::front_qt

class TDirectoryListBox : public dirpad::front_qt::BehaviourListView,
                          public dirpad::navigator::DriveBoxDirectories {
    Q_OBJECT

public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);
    ~TDirectoryListBox() override;

    void setFileList(TFileListBox* fileList);
    // The drive list, as the directory list asks it which volume holds a path, where each volume
    // was left, and to show the volume that the list moves to; none to leave it.
    void setDrives(dirpad::navigator::Drives* drives) override;
    void setItemHeight(int pixels);
    [[nodiscard]] int itemHeight() const { return m_itemHeight; }
    [[nodiscard]] const std::string& directory() const override;
    // The entries, selection and case flags behind the rows.
    [[nodiscard]] const dirpad::navigator::DirectoryList& entries() const { return *m_list; }

    void openSelectedEntry();
    void goToDirectory(const std::string& path);
    // Makes the drive's working directory the current directory (a drive is a mount point here).
    void switchDrive(const std::optional<std::string>& drive) override;

signals:
    void OnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    [[nodiscard]] int rowHeight() const override { return m_itemHeight; }
    [[nodiscard]] dirpad::CodePage typedCodePage() const override;

private:
    class Follower;

    // Shows the list's entries when they were rebuilt since they were last shown.
    void showEntries();
    void announceCurrentEntry();

    std::unique_ptr<dirpad::navigator::DirectoryList> m_list;
    std::unique_ptr<Follower> m_follower;
    std::unique_ptr<dirpad::navigator::DirectoryListControl> m_control;
    dirpad::front_qt::DirectoryRows* m_rows = nullptr;
    dirpad::front_qt::DirectoryRowDelegate* m_delegate = nullptr;
    std::uint64_t m_shownGeneration = 0;
    int m_itemHeight = 16;
};

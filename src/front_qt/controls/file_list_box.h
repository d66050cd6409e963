// TFileListBox: the list of the plain files of one directory that match a mask; it yields the
// selected file path. The list itself is the core's FileList; this control shows it, turns clicks
// and keys into selections, and carries the events.
#pragma once

#include "controls/list_input.h"
#include "navigator/file_names.h"
#include "navigator/type_ahead.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dirpad::navigator {
class FileList;
class FileListControl;
} // namespace dirpad::navigator
namespace dirpad::platform {
class FileSystem;
}
namespace dirpad::front_qt {
class FileListItemModel;
class FileListBridge;
} // namespace dirpad::front_qt

class TFileListBox : public dirpad::front_qt::BehaviourListView {
    Q_OBJECT

public:
    explicit TFileListBox(QWidget* parent = nullptr);
    // A list over another file system, for tests that need what this machine cannot produce.
    explicit TFileListBox(dirpad::platform::FileSystem& fileSystem, QWidget* parent = nullptr);
    ~TFileListBox() override;

    // The directory and the selected entry's name joined, or empty when nothing is selected.
    [[nodiscard]] std::string selectedFilePath() const;
    [[nodiscard]] const std::string& directory() const;
    [[nodiscard]] const std::string& mask() const;
    // Enters `path` and refills, unless it is the list's directory already.
    void changeDirectory(const std::string& path);
    // Stores `mask` and refills, unless it is the mask in force.
    void setMask(const std::string& mask);
    void setItemHeight(int pixels);
    [[nodiscard]] int itemHeight() const { return m_itemHeight; }

    // The names listed, in their order, and the selected position (-1 for none).
    [[nodiscard]] const dirpad::navigator::FileNames& items() const;
    [[nodiscard]] int itemIndex() const;
    // The model behind the control, for the benchmark and the tests.
    [[nodiscard]] dirpad::navigator::FileList& fileList() { return *m_list; }
    // Selects the entry at `row`, as a click on it does; and the same followed by what a
    // double-click on it does. For screen readers, which act on rows.
    void chooseRow(int row);
    void openRow(int row);
    // Type-ahead: the first entry from the top that begins with the text typed without a pause.
    void keyboardSearch(const QString& search) override;

signals:
    void OnChange();
    void OnDblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    [[nodiscard]] int rowHeight() const override { return m_itemHeight; }
    [[nodiscard]] dirpad::CodePage typedCodePage() const override;

private:
    friend class dirpad::front_qt::FileListBridge;
    void selectRow(int row);
    void userSelectionChanged();

    std::unique_ptr<dirpad::navigator::FileList> m_list;
    std::unique_ptr<dirpad::front_qt::FileListBridge> m_bridge;
    std::unique_ptr<dirpad::navigator::FileListControl> m_control;
    dirpad::front_qt::FileListItemModel* m_model = nullptr;
    int m_itemHeight = 13;
};

// TFileListBox: the list of the plain files of one directory that match a mask; it yields the
// selected file path.
#pragma once

#include <QListView>
#include <string>

class TFileListBox : public QListView {
    Q_OBJECT

public:
    explicit TFileListBox(QWidget* parent = nullptr);

    // The directory and the selected entry's name joined, or empty when nothing is selected.
    [[nodiscard]] std::string selectedFilePath() const;
    [[nodiscard]] const std::string& directory() const { return m_directory; }
    [[nodiscard]] const std::string& mask() const { return m_mask; }
    // Enters `path` and refills, unless it is the list's directory already.
    void changeDirectory(const std::string& path);
    // Stores `mask` and refills, unless it is the mask in force.
    void setMask(const std::string& mask);
    void setItemHeight(int pixels);

signals:
    void OnChange();
    void OnDblClick();

private:
    std::string m_directory;
    std::string m_mask = "*.*";
};

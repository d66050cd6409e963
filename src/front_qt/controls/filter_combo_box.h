// TFilterComboBox: named masks built from a filter text; the chosen entry's mask goes to the file
// list each time the user chooses an entry.
#pragma once

#include "navigator/filter_box.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <string>
#include <vector>

class TFileListBox;

class TFilterComboBox : public QComboBox, private dirpad::navigator::FilterBoxView {
    Q_OBJECT

public:
    explicit TFilterComboBox(QWidget* parent = nullptr);

    void setFilter(const std::string& filter);
    void setFileList(TFileListBox* fileList);

    [[nodiscard]] const std::string& filter() const { return m_box.filter(); }
    // The masks of the entries, at the entries' positions.
    [[nodiscard]] std::vector<std::string> masks() const;

signals:
    void OnChange();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showEntries(const std::vector<dirpad::navigator::FilterEntry>& entries) override;
    void showChosen(std::optional<std::size_t> row) override;

    dirpad::navigator::FilterBox m_box {*this};
    TFileListBox* m_fileList = nullptr;
    QElapsedTimer m_keyClock;
};

// TFilterComboBox: named masks built from a filter text; the chosen entry's mask goes to the file
// list each time the user chooses an entry.
#pragma once

#include "navigator/filter.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <string>
#include <vector>

class TFileListBox;

class TFilterComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TFilterComboBox(QWidget* parent = nullptr);

    void setFilter(const std::string& filter);
    void setFileList(TFileListBox* fileList);

    [[nodiscard]] const std::string& filter() const { return m_filter; }
    // The masks of the entries, at the entries' positions.
    [[nodiscard]] std::vector<std::string> masks() const;

signals:
    void OnChange();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildEntries();
    void passMask();

    std::string m_filter;
    TFileListBox* m_fileList = nullptr;
    dirpad::navigator::FilterList m_list {dirpad::CodePage::current()};
    bool m_built = false;
    QElapsedTimer m_keyClock;
};

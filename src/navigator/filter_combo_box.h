// TFilterComboBox: named masks built from a filter text; the chosen entry's mask goes to the file
// list.
#pragma once

#include <QComboBox>
#include <string>

class TFileListBox;

class TFilterComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TFilterComboBox(QWidget* parent = nullptr);

    void setFilter(const std::string& filter);
    void setFileList(TFileListBox* fileList);

private:
    std::string m_filter;
    TFileListBox* m_fileList = nullptr;
};

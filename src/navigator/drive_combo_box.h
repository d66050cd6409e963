// TDriveComboBox: the machine's volumes; choosing one moves the directory list to it.
#pragma once

#include "navigator/directory_list_box.h"

#include <QComboBox>
#include <optional>
#include <string>

class TDriveComboBox : public QComboBox, public DriveChooser {
    Q_OBJECT

public:
    explicit TDriveComboBox(QWidget* parent = nullptr);

    void setDirList(TDirectoryListBox* dirList);
    void chooseDrive(const std::optional<std::string>& drive) override;

private:
    TDirectoryListBox* m_dirList = nullptr;
};

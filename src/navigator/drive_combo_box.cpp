/*
 * Links combo box and directory list, registering the box as the list's drive chooser.
 */
#include "navigator/drive_combo_box.h"

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {}

void TDriveComboBox::setDirList(TDirectoryListBox* dirList)
{
    m_dirList = dirList;
    if (dirList)
        dirList->setDriveChooser(this);
}

void TDriveComboBox::chooseDrive(const std::optional<std::string>&) {}

/*
 * A list view that remembers the file list and the drive chooser it is given; a later call to
 * either setter replaces the earlier pointer.
 */
#include "navigator/directory_list_box.h"

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListView(parent) {}

void TDirectoryListBox::setFileList(TFileListBox* fileList) { m_fileList = fileList; }

void TDirectoryListBox::setDriveChooser(DriveChooser* chooser) { m_driveChooser = chooser; }

void TDirectoryListBox::setItemHeight(int) {}

void TDirectoryListBox::openSelectedEntry() {}

void TDirectoryListBox::goToDirectory(const std::string&) {}

void TDirectoryListBox::switchDrive(const std::optional<std::string>&) {}

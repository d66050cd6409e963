/*
 * A Qt list view that stores the directory and mask it is given for the header's accessors.
 */
#include "navigator/file_list_box.h"

TFileListBox::TFileListBox(QWidget* parent) : QListView(parent) {}

std::string TFileListBox::selectedFilePath() const { return {}; }

void TFileListBox::changeDirectory(const std::string& path) { m_directory = path; }

void TFileListBox::setMask(const std::string& mask) { m_mask = mask; }

void TFileListBox::setItemHeight(int) {}

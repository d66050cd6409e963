/*
 * Stores the filter text and the file list's pointer; neither setter changes the rows.
 */
#include "navigator/filter_combo_box.h"

TFilterComboBox::TFilterComboBox(QWidget* parent) : QComboBox(parent) {}

void TFilterComboBox::setFilter(const std::string& filter) { m_filter = filter; }

void TFilterComboBox::setFileList(TFileListBox* fileList) { m_fileList = fileList; }

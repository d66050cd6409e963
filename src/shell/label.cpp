/*
 * Passes the Qt parent on and stores the caption text.
 */
#include "shell/label.h"

TLabel::TLabel(QWidget* parent) : QWidget(parent) {}

void TLabel::setCaption(const std::string& caption) { m_caption = caption; }

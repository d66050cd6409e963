#include "editor/memo.h"

TMemo::TMemo(QWidget* parent) : QsciScintilla(parent) {}

std::string TMemo::textBytes() const { return {}; }

void TMemo::setTextBytes(std::string_view) {}

void TMemo::loadFromFile(const std::string&) {}

void TMemo::saveToFile(const std::string&) const {}

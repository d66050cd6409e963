// A child for the fault-injection suite: loads or saves one file through the editor's real code
// and reports the outcome on stdout, so that the suite can run it as another user (setpriv).
// Usage: fault_helper load PATH | fault_helper save PATH BYTES
#include "base/exceptions.h"
#include "editor/text_file.h"
#include "editor/text_store.h"

#include <clocale>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    if (argc < 3)
        return 2;
    const std::string action = argv[1];
    const std::string path = argv[2];
    try {
        if (action == "load") {
            const auto text = dirpad::editor::loadText(path, dirpad::CodePage::current());
            std::fwrite(text.bytes.view().data(), 1, text.bytes.view().size(), stdout);
        } else if (action == "save" && argc == 4) {
            dirpad::editor::saveText(path, dirpad::editor::TextStore(argv[3]));
        } else {
            return 2;
        }
    } catch (const dirpad::Exception& error) {
        std::printf("%s: %s", error.className(), error.message().c_str());
        return 1;
    }
    return 0;
}

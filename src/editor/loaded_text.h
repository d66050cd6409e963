// The line-break rule, applied as a load hands a text to the text store: its bytes in one buffer
// and its line index (line_index.h) made in the same pass as the rule.
#pragma once

#include "base/code_page.h"
#include "editor/line_index.h"
#include "platform/file_io.h"

#include <functional>

namespace dirpad::editor {

struct LoadedText {
    platform::FileBytes bytes;
    LineIndex lines;
};

// A file's bytes made into the editor's text in the buffer they were read into: cut at the
// first NUL, the line-break rule applied, and the line index of the result filled, all in one
// scan. A text whose breaks are all CR LF already is neither copied nor moved. Any other grows
// in place, from its end backwards, into the room behind it (readWholeFile's
// ReadRoom::AsMuchAgain), so that no second copy of the text is ever held. Throws
// std::bad_alloc, and then nothing is left behind.
[[nodiscard]] LoadedText loadedTextFromBytes(platform::FileBytes bytes, const CodePage& page);

// The same, walking the text one character at a time; what loadedTextFromBytes does for code
// pages where lineBreakBytesAreWholeCharacters is false.
[[nodiscard]] LoadedText loadedTextByCharacters(platform::FileBytes bytes, const CodePage& page);

// Reads a file's bytes through `read` (which reports its steps to the progress it is handed, as
// platform::readWholeFile does) and makes them into the editor's text as loadedTextFromBytes
// does. Where the code page allows a scan of bytes, each step is scanned on a second thread
// while the next one is read, and a long text that the rule lengthens grows in two parts at
// once (as many bytes as the growth below its middle, at most 1/16 of them, held aside
// meanwhile), so that a large file costs little more than its read. Sets `result` to what the
// read gave; the text is empty unless that is Done. Throws std::bad_alloc, and then nothing is
// left behind.
using ReadInSteps = std::function<platform::ReadResult(
    platform::FileBytes& out, const platform::ReadProgress& progress)>;
[[nodiscard]] LoadedText loadedTextWhileReading(
    const ReadInSteps& read, const CodePage& page, platform::ReadResult& result);

} // namespace dirpad::editor

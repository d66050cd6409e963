// A paste of another program's text that is still on its way to the editor. The front end that
// receives it in parts tells the session while it does (EditSession::pasteArriving), so that a
// command that reads or replaces the whole text (a save, a load, a new text) first waits for the
// paste and then runs on the text with it, as after a paste that took no time.
#pragma once

namespace dirpad::editor {

class PasteArrival {
public:
    virtual ~PasteArrival() = default;

    // Returns once the paste has been pasted, given up by the user or has failed; the session
    // takes the paste as over when it returns.
    virtual void awaitArrival() = 0;

protected:
    PasteArrival() = default;
    PasteArrival(const PasteArrival&) = default;
    PasteArrival& operator=(const PasteArrival&) = default;
    PasteArrival(PasteArrival&&) = default;
    PasteArrival& operator=(PasteArrival&&) = default;
};

} // namespace dirpad::editor

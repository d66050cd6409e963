// The wait cursor over the whole application for as long as an object of this class lives, so
// that it is taken down also when the work it covers fails. Every control that makes the user
// wait (a load, a save, a long refill of the file list) shows this one.
#pragma once

namespace dirpad::front_qt {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    WaitCursor(WaitCursor&&) = delete;
    WaitCursor& operator=(WaitCursor&&) = delete;

private:
    // Without a graphical application (a test of the model alone) there is no cursor to set.
    bool m_shown;
};

} // namespace dirpad::front_qt

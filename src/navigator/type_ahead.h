// Type-ahead for every list of the navigator: keys typed in quick succession make a prefix, and
// the first entry whose text begins with it, ignoring case and by whole characters, is the one to
// choose. The lists differ in a few rules; each list's rules are named here, once, and its model
// holds its type-ahead, so that every front end gets the same answer for the same keys.
#pragma once

#include "base/code_page.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dirpad::navigator {

// A key as type-ahead sees it: a character (its bytes go with it), Backspace, Enter or Escape.
enum class TypedKey { Text, Backspace, Enter, Escape };

// How a list takes the keys that the common type-ahead leaves open.
struct TypeAheadRules {
    // A key that no entry matches still joins the prefix; otherwise it is dropped and the prefix
    // stays as it was.
    bool unmatchedKeyJoins = true;
    // Backspace chooses the first entry that begins with what is left, the first entry of all
    // when nothing is; otherwise it only shortens the prefix.
    bool backspaceChooses = true;
    // Backspace after a pause empties the prefix as a key does; otherwise it shortens the prefix
    // typed before the pause.
    bool backspaceHeedsPause = true;
    // Backspace is a type-ahead key; otherwise the list leaves it to its ordinary handling.
    bool takesBackspace = true;
    // Enter and Escape join the prefix as other keys do (they match no entry); otherwise
    // type-ahead leaves them alone.
    bool enterAndEscapeJoin = false;
};

// The directory list: every key joins the prefix, Enter and Escape too, and Backspace that
// empties it selects the first entry, the root.
inline constexpr TypeAheadRules kDirectoryListTypeAhead {.enterAndEscapeJoin = true};
// The file list: Backspace after a pause shortens the prefix typed before it, and with nothing
// left selects the first entry.
inline constexpr TypeAheadRules kFileListTypeAhead {.backspaceHeedsPause = false};
// The drive box: a key that matches no entry is dropped, and Backspace only shortens the prefix.
inline constexpr TypeAheadRules kDriveBoxTypeAhead {
    .unmatchedKeyJoins = false, .backspaceChooses = false};
// The filter box: characters only; Backspace stays the box's own.
inline constexpr TypeAheadRules kFilterBoxTypeAhead {.takesBackspace = false};

class TypeAhead {
public:
    // A pause this long between two keys starts a new prefix.
    static constexpr std::int64_t kPauseMs = 500;

    using Rules = TypeAheadRules;

    // The entries in their order: how many, the text of each, and the code page of the texts.
    struct Entries {
        std::size_t count = 0;
        std::function<std::string_view(std::size_t)> text;
        const CodePage& codePage;
    };

    explicit TypeAhead(Rules rules = {})
        : m_rules(rules)
    {
    }

    // A key at `nowMs` (any millisecond clock), `text` holding a character's bytes: the entry to
    // choose, or none when nothing changes (also for a key that the rules leave alone).
    [[nodiscard]] std::optional<std::size_t> type(
        TypedKey key, std::string_view text, std::int64_t nowMs, const Entries& entries);
    // A character typed at `nowMs`, as its bytes: the entry to choose, or none when nothing
    // changes.
    [[nodiscard]] std::optional<std::size_t> key(
        std::string_view bytes, std::int64_t nowMs, const Entries& entries);
    // Backspace at `nowMs` takes the prefix's last whole character away.
    [[nodiscard]] std::optional<std::size_t> backspace(std::int64_t nowMs, const Entries& entries);
    [[nodiscard]] const std::string& prefix() const { return m_prefix; }

private:
    // Empties the prefix when the pause since the last key has run out; `nowMs` becomes the time
    // of the last key.
    void expire(std::int64_t nowMs);
    [[nodiscard]] static std::optional<std::size_t> firstStartingWith(
        std::string_view prefix, const Entries& entries);

    Rules m_rules;
    std::string m_prefix;
    std::optional<std::int64_t> m_lastKeyMs;
};

} // namespace dirpad::navigator

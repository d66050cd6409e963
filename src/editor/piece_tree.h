// The piece tree that holds the editor's text: bytes in the locale's code set, never converted,
// as pieces over the buffer a file was loaded into and an append-only buffer of inserted bytes.
// Every edit, line look-up and position look-up costs O(log n) in the number of pieces and
// bytes; positions are 64-bit byte offsets and a line may be as long as memory allows. An edit
// hands back the pieces that it took out, whole, so that the undo history can put them back.
#pragma once

#include "editor/loaded_text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dirpad::editor {

using TextPos = std::uint64_t;

class PieceTree {
public:
    struct Node;
    struct NodeDeleter {
        void operator()(Node* node) const noexcept;
    };
    // Pieces taken out of the tree, owned until they go back in or are dropped.
    using Detached = std::unique_ptr<Node, NodeDeleter>;

    PieceTree();
    // Takes the buffer of a loaded text with its line index; no byte is copied.
    explicit PieceTree(LoadedText text);
    ~PieceTree();
    PieceTree(PieceTree&&) noexcept;
    PieceTree& operator=(PieceTree&&) noexcept;

    [[nodiscard]] TextPos size() const;
    [[nodiscard]] std::uint64_t lineCount() const;
    [[nodiscard]] TextPos lineStart(std::uint64_t line) const;
    [[nodiscard]] TextPos lineEnd(std::uint64_t line) const;
    [[nodiscard]] std::uint64_t lineOf(TextPos pos) const;
    [[nodiscard]] std::uint64_t longestLine() const;

    [[nodiscard]] char byteAt(TextPos pos) const;
    [[nodiscard]] std::string bytes(TextPos from, TextPos to) const;
    [[nodiscard]] std::vector<std::string_view> pieces() const;
    [[nodiscard]] std::string_view chunkAt(TextPos pos) const;
    [[nodiscard]] bool equals(std::string_view bytes) const;
    [[nodiscard]] std::size_t pieceCount() const;

    // Replaces [from, to) (within the text) by `bytes` and hands back the pieces that held
    // [from, to). Throws std::bad_alloc, and then the text is as it was.
    [[nodiscard]] Detached replace(TextPos from, TextPos to, std::string_view bytes);
    // [from, from + length) and `other` trade places: afterwards the text holds the pieces of
    // `other` there, and `other` what the range held. Throws std::bad_alloc, and then nothing
    // changed.
    void exchange(TextPos from, TextPos length, Detached& other);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace dirpad::editor

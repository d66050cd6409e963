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
    struct Storage;
    struct Node;
    struct NodeDeleter {
        void operator()(Node* node) const noexcept;
    };
    // Pieces taken out of the tree, owned until they go back in or are dropped.
    using Detached = std::unique_ptr<Node, NodeDeleter>;

    // A range of the text as it stood when it was taken: the pieces that held it, with shared
    // ownership of the buffers they lie in, so that it stays the same whatever happens to the
    // tree afterwards (edits, a new text) and costs no copy of a byte. Used on the thread of the
    // tree that it was taken from.
    class Snapshot {
    public:
        [[nodiscard]] TextPos size() const { return m_size; }
        [[nodiscard]] bool empty() const { return m_size == 0; }
        // How many runs the bytes lie in.
        [[nodiscard]] std::size_t runCount() const { return m_pieces.size(); }
        // Calls f(run) for the bytes, in order; a run is valid during the call.
        template <class F> void forEachRun(F&& f) const
        {
            for (const Piece& piece : m_pieces)
                f(run(piece));
        }
        // A copy of the bytes.
        [[nodiscard]] std::string bytes() const;
        // The bytes of `buffers`, in order, taken over without a copy: text made elsewhere (a
        // paste from another program) that goes into a tree as a copy of its own does.
        [[nodiscard]] static Snapshot adopt(std::vector<std::string> buffers);
        // The same for a text made in one buffer with its line index, as a load makes one.
        [[nodiscard]] static Snapshot adopt(LoadedText text);
        // The same range, readable on any thread while the tree goes on being edited: the bytes
        // it holds of a buffer that still grows (typed text) are copied into one of its own,
        // the rest stays shared. Only for reading; it is not pasted.
        [[nodiscard]] Snapshot sealed() const;

    private:
        friend class PieceTree;
        struct Piece {
            std::uint32_t buffer = 0;
            std::uint64_t start = 0;
            std::uint64_t length = 0;
        };
        [[nodiscard]] std::string_view run(const Piece& piece) const;

        std::vector<std::shared_ptr<const Storage>> m_buffers;
        std::vector<Piece> m_pieces;
        TextPos m_size = 0;
    };

    PieceTree();
    // Takes the buffer of a loaded text with its line index; no byte is copied.
    explicit PieceTree(LoadedText text);
    ~PieceTree();
    PieceTree(PieceTree&& other) noexcept;
    PieceTree& operator=(PieceTree&& other) noexcept;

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
    // [from, to), clamped to the text, as a snapshot: O(log n) plus one step per piece in it.
    [[nodiscard]] Snapshot snapshot(TextPos from, TextPos to) const;
    // Replaces [from, to) by the pieces of `snapshot`, copying none of its bytes, and hands back
    // the pieces that held [from, to). Throws std::bad_alloc, and then the text is as it was.
    [[nodiscard]] Detached replace(TextPos from, TextPos to, const Snapshot& snapshot);
    // [from, from + length) and `other` trade places: afterwards the text holds the pieces of
    // `other` there, and `other` what the range held. Throws std::bad_alloc, and then nothing
    // changed.
    void exchange(TextPos from, TextPos length, Detached& other);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace dirpad::editor

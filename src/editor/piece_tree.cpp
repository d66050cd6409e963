// The piece tree (kept in one file: its operations share the node layout and the splits): a treap
// ordered by position whose nodes are pieces (a run of bytes in one of its buffers) and carry the
// byte and LF counts of their subtree. A loaded file stays in the
// buffer it was read into; inserted bytes are appended to a second buffer that only grows; a
// pasted snapshot brings the buffers its pieces lie in. Each buffer has a line index (LF counts
// per 4 KiB block), so the LFs inside any piece are counted or found with a binary search and a
// scan of one block. Buffers are shared with snapshots, and a byte in a buffer never changes.
//
// An edit splits the tree at its two ends, hands the removed middle out (the undo history keeps
// it), and merges in one new piece: O(log n), and no byte of the text is moved. Putting a middle
// back swaps it with what is there now, so undo and redo are the same operation.
#include "editor/piece_tree.h"

#include "editor/line_breaks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace dirpad::editor {

namespace {

// A view of one buffer with its line index, for the length of one operation.
struct Buffer {
    const char* data = nullptr;
    std::uint64_t size = 0;
    const std::vector<std::uint64_t>* lfBefore = nullptr;

    [[nodiscard]] std::string_view view() const { return {data, size}; }
    [[nodiscard]] std::uint64_t lfUpTo(std::uint64_t pos) const
    {
        return editor::lfUpTo(*lfBefore, view(), pos);
    }
    [[nodiscard]] std::uint64_t nthLf(std::uint64_t n) const
    {
        return editor::nthLf(*lfBefore, view(), n);
    }
};

} // namespace

// Bytes that pieces lie in, with their line index: a loaded file's, which never changes, or the
// added bytes, which only grow, so a piece over either stays the same for as long as the buffer
// lives. Trees and snapshots share them.
struct PieceTree::Storage {
    platform::FileBytes loaded;
    std::string added;
    bool grows = false;
    std::vector<std::uint64_t> lfBefore {0};

    [[nodiscard]] Buffer view() const
    {
        if (grows)
            return {added.data(), added.size(), &lfBefore};
        return {loaded.data.get(), loaded.size, &lfBefore};
    }
};

struct PieceTree::Node {
    Node* left = nullptr;
    Node* right = nullptr;
    std::uint32_t priority = 0;
    // 0: the loaded buffer, 1: the added bytes, then the buffers of pasted snapshots.
    std::uint32_t buffer = 0;
    std::uint64_t start = 0;
    std::uint64_t length = 0;
    std::uint64_t lfs = 0;
    std::uint64_t sumLength = 0;
    std::uint64_t sumLfs = 0;
};

struct PieceTree::Impl {
    std::vector<std::shared_ptr<Storage>> buffers;
    Node* root = nullptr;
    std::uint64_t longest = 0;
    std::uint32_t seed = 0x9E3779B9U;
    Node* spare[3] = {nullptr, nullptr, nullptr};

    Impl()
    {
        buffers.push_back(std::make_shared<Storage>());
        buffers.push_back(std::make_shared<Storage>());
        buffers[1]->grows = true;
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl()
    {
        destroy(root);
        for (Node* n : spare)
            delete n;
    }

    static void destroy(Node* node)
    {
        while (node != nullptr) {
            destroy(node->left);
            Node* right = node->right;
            delete node;
            node = right;
        }
    }

    [[nodiscard]] Buffer buffer(std::uint32_t which) const { return buffers[which]->view(); }
    [[nodiscard]] std::string& added() const { return buffers[1]->added; }

    [[nodiscard]] const char* bytesOf(const Node* n) const
    {
        return buffer(n->buffer).data + n->start;
    }

    static std::uint64_t lengthOf(const Node* n) { return n ? n->sumLength : 0; }
    static std::uint64_t lfsOf(const Node* n) { return n ? n->sumLfs : 0; }

    static void update(Node* n)
    {
        n->sumLength = lengthOf(n->left) + n->length + lengthOf(n->right);
        n->sumLfs = lfsOf(n->left) + n->lfs + lfsOf(n->right);
    }

    std::uint32_t nextPriority()
    {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    }

    // Nodes for one edit are made before the tree is touched, so that running out of memory
    // leaves the text as it was.
    void reserveNodes()
    {
        for (Node*& n : spare) {
            if (n == nullptr)
                n = new Node;
        }
    }

    // One of the nodes that reserveNodes made. An edit takes at most as many as it makes, so
    // running out is a defect of this file, and stops the program before it corrupts the text.
    Node* takeSpare() noexcept
    {
        for (Node*& s : spare) {
            if (s != nullptr)
                return std::exchange(s, nullptr);
        }
        std::abort();
    }

    Node* takeNode(std::uint32_t which, std::uint64_t start, std::uint64_t length) noexcept
    {
        return fill(takeSpare(), which, start, length);
    }

    Node* fill(Node* n, std::uint32_t which, std::uint64_t start, std::uint64_t length) noexcept
    {
        *n = Node {};
        n->priority = nextPriority();
        n->buffer = which;
        n->start = start;
        n->length = length;
        const Buffer b = buffer(which);
        n->lfs = b.lfUpTo(start + length) - b.lfUpTo(start);
        update(n);
        return n;
    }

    static Node* merge(Node* a, Node* b) noexcept
    {
        if (a == nullptr)
            return b;
        if (b == nullptr)
            return a;
        if (a->priority > b->priority) {
            a->right = merge(a->right, b);
            update(a);
            return a;
        }
        b->left = merge(a, b->left);
        update(b);
        return b;
    }

    // Splits `t` into the first `pos` bytes and the rest; a piece that straddles `pos` is cut
    // in two, which takes one spare node.
    void split(Node* t, std::uint64_t pos, Node*& l, Node*& r) noexcept
    {
        if (t == nullptr) {
            l = r = nullptr;
            return;
        }
        const std::uint64_t leftLength = lengthOf(t->left);
        if (pos <= leftLength) {
            split(t->left, pos, l, t->left);
            update(t);
            r = t;
        } else if (pos >= leftLength + t->length) {
            split(t->right, pos - leftLength - t->length, t->right, r);
            update(t);
            l = t;
        } else {
            const std::uint64_t cut = pos - leftLength;
            Node* tail = takeNode(t->buffer, t->start + cut, t->length - cut);
            t->length = cut;
            t->lfs -= tail->lfs;
            Node* right = t->right;
            t->right = nullptr;
            update(t);
            l = t;
            r = merge(tail, right);
        }
    }

    // The last piece of a tree, if it ends in the added buffer at `end`: bytes appended there
    // make that piece longer instead of making a new one, so typing adds no pieces.
    static Node* lastEndingAt(Node* t, std::uint64_t end)
    {
        if (t == nullptr)
            return nullptr;
        while (t->right != nullptr)
            t = t->right;
        return (t->buffer == 1 && t->start + t->length == end) ? t : nullptr;
    }

    static void growRightSpine(Node* t, std::uint64_t length, std::uint64_t lfs)
    {
        for (; t != nullptr; t = t->right) {
            t->sumLength += length;
            t->sumLfs += lfs;
        }
    }

    // Appends to the added buffer and brings its index up to date; on failure nothing changed.
    void append(std::string_view bytes)
    {
        Storage& storage = *buffers[1];
        const std::size_t oldSize = storage.added.size();
        storage.added.append(bytes);
        try {
            extendLineIndex(storage.lfBefore, storage.added);
        } catch (...) {
            storage.added.resize(oldSize);
            throw;
        }
    }

    // LF count in the first `pos` bytes of the text.
    [[nodiscard]] std::uint64_t lfBefore(TextPos pos) const
    {
        std::uint64_t count = 0;
        const Node* t = root;
        while (t != nullptr) {
            const std::uint64_t leftLength = lengthOf(t->left);
            if (pos < leftLength) {
                t = t->left;
                continue;
            }
            count += lfsOf(t->left);
            pos -= leftLength;
            if (pos < t->length) {
                const Buffer b = buffer(t->buffer);
                return count + b.lfUpTo(t->start + pos) - b.lfUpTo(t->start);
            }
            count += t->lfs;
            pos -= t->length;
            t = t->right;
        }
        return count;
    }

    // Position of the LF numbered `n` in the text (there is one).
    [[nodiscard]] TextPos nthLf(std::uint64_t n) const
    {
        TextPos offset = 0;
        const Node* t = root;
        while (true) {
            const std::uint64_t leftLfs = lfsOf(t->left);
            if (n < leftLfs) {
                t = t->left;
                continue;
            }
            n -= leftLfs;
            offset += lengthOf(t->left);
            if (n < t->lfs) {
                const Buffer b = buffer(t->buffer);
                return offset + b.nthLf(b.lfUpTo(t->start) + n) - t->start;
            }
            n -= t->lfs;
            offset += t->length;
            t = t->right;
        }
    }

    // The node holding `pos` (< size) and the offset of `pos` in it.
    [[nodiscard]] const Node* find(TextPos pos, std::uint64_t& within) const
    {
        const Node* t = root;
        while (true) {
            const std::uint64_t leftLength = lengthOf(t->left);
            if (pos < leftLength) {
                t = t->left;
                continue;
            }
            pos -= leftLength;
            if (pos < t->length) {
                within = pos;
                return t;
            }
            pos -= t->length;
            t = t->right;
        }
    }

    // Calls f(view) for each run of bytes of [from, to) in order; stops when f returns false.
    template <class F>
    bool visit(const Node* t, TextPos offset, TextPos from, TextPos to, F& f) const
    {
        while (t != nullptr) {
            const TextPos start = offset + lengthOf(t->left);
            if (from < start && !visit(t->left, offset, from, to, f))
                return false;
            const TextPos end = start + t->length;
            if (from < end && to > start) {
                const TextPos a = std::max(from, start);
                const TextPos b = std::min(to, end);
                if (!f(std::string_view(bytesOf(t) + (a - start), b - a)))
                    return false;
            }
            if (to <= end)
                return true;
            offset = end;
            t = t->right;
        }
        return true;
    }

    // Calls f(node, offset in it, length) for each piece of [from, to) in order.
    template <class F>
    void visitNodes(const Node* t, TextPos offset, TextPos from, TextPos to, F& f) const
    {
        while (t != nullptr) {
            const TextPos start = offset + lengthOf(t->left);
            if (from < start)
                visitNodes(t->left, offset, from, to, f);
            const TextPos end = start + t->length;
            if (from < end && to > start) {
                const TextPos a = std::max(from, start);
                f(t, a - start, std::min(to, end) - a);
            }
            if (to <= end)
                return;
            offset = end;
            t = t->right;
        }
    }

    [[nodiscard]] TextPos lineStartOf(std::uint64_t line) const
    {
        return line == 0 ? 0 : nthLf(line - 1) + 1;
    }

    [[nodiscard]] TextPos lineEndOf(std::uint64_t line) const
    {
        if (line >= lfsOf(root))
            return lengthOf(root);
        const TextPos lf = nthLf(line);
        if (lf > lineStartOf(line)) {
            std::uint64_t within = 0;
            const Node* n = find(lf - 1, within);
            if (bytesOf(n)[within] == kCr)
                return lf - 1;
        }
        return lf;
    }

    [[nodiscard]] std::uint64_t lineLength(std::uint64_t line) const
    {
        return lineEndOf(line) - lineStartOf(line);
    }

    [[nodiscard]] TextPos size() const { return lengthOf(root); }

    // Raises the longest line by the lines that an edit of `length` bytes at `from` touched and
    // by the lines inside what came in (a part of the first or the last line is no longer than
    // that line); `runs(f)` hands the bytes that came in to f in order. Allocates nothing, so
    // that it cannot fail after the edit.
    template <class Runs> void noteLongest(TextPos from, TextPos length, Runs&& runs)
    {
        const std::uint64_t firstLine = lfBefore(from);
        const std::uint64_t lastLine = lfBefore(from + length);
        longest = std::max({longest, lineLength(firstLine), lineLength(lastLine)});
        if (firstLine == lastLine)
            return;
        TextPos runStart = 0;
        TextPos lineStart = 0;
        bool crBefore = false; // the byte before the current run is a CR
        runs([&](std::string_view run) {
            forEachMatch(run, ByteSet::Lf, [&](std::size_t lf) {
                const bool cr = lf > 0 ? run[lf - 1] == kCr : crBefore;
                const TextPos end = runStart + lf - (cr ? 1 : 0);
                longest = std::max<std::uint64_t>(longest, end - std::min(end, lineStart));
                lineStart = runStart + lf + 1;
                return true;
            });
            if (!run.empty())
                crBefore = run.back() == kCr;
            runStart += run.size();
        });
    }
};

void PieceTree::NodeDeleter::operator()(Node* node) const noexcept
{
    Impl::destroy(node);
}

PieceTree::PieceTree()
    : m(std::make_unique<Impl>())
{
}

PieceTree::PieceTree(LoadedText text)
    : m(std::make_unique<Impl>())
{
    Storage& loaded = *m->buffers[0];
    loaded.loaded = std::move(text.bytes);
    loaded.lfBefore = std::move(text.lines.lfBefore);
    m->longest = text.lines.longestLine;
    if (loaded.loaded.size > 0) {
        m->reserveNodes();
        m->root = m->takeNode(0, 0, loaded.loaded.size);
    }
}

PieceTree::~PieceTree() = default;
PieceTree::PieceTree(PieceTree&&) noexcept = default;
PieceTree& PieceTree::operator=(PieceTree&&) noexcept = default;

TextPos PieceTree::size() const
{
    return m->size();
}

std::uint64_t PieceTree::lineCount() const
{
    return Impl::lfsOf(m->root) + 1;
}

TextPos PieceTree::lineStart(std::uint64_t line) const
{
    return m->lineStartOf(line);
}

TextPos PieceTree::lineEnd(std::uint64_t line) const
{
    return m->lineEndOf(line);
}

std::uint64_t PieceTree::lineOf(TextPos pos) const
{
    return m->lfBefore(std::min(pos, size()));
}

std::uint64_t PieceTree::longestLine() const
{
    return m->longest;
}

char PieceTree::byteAt(TextPos pos) const
{
    std::uint64_t within = 0;
    const Node* n = m->find(pos, within);
    return m->bytesOf(n)[within];
}

std::string PieceTree::bytes(TextPos from, TextPos to) const
{
    to = std::min(to, size());
    from = std::min(from, to);
    std::string out;
    out.reserve(to - from);
    auto add = [&out](std::string_view run) {
        out.append(run);
        return true;
    };
    m->visit(m->root, 0, from, to, add);
    return out;
}

std::vector<std::string_view> PieceTree::pieces() const
{
    std::vector<std::string_view> out;
    auto add = [&out](std::string_view run) {
        out.push_back(run);
        return true;
    };
    m->visit(m->root, 0, 0, size(), add);
    return out;
}

std::string_view PieceTree::chunkAt(TextPos pos) const
{
    std::uint64_t within = 0;
    const Node* n = m->find(pos, within);
    return {m->bytesOf(n) + within, n->length - within};
}

bool PieceTree::equals(std::string_view bytes) const
{
    if (bytes.size() != size())
        return false;
    std::size_t at = 0;
    auto same = [&](std::string_view run) {
        if (std::memcmp(run.data(), bytes.data() + at, run.size()) != 0)
            return false;
        at += run.size();
        return true;
    };
    return m->visit(m->root, 0, 0, size(), same);
}

std::size_t PieceTree::pieceCount() const
{
    std::size_t count = 0;
    auto add = [&count](std::string_view) {
        ++count;
        return true;
    };
    m->visit(m->root, 0, 0, size(), add);
    return count;
}

PieceTree::Detached PieceTree::replace(TextPos from, TextPos to, std::string_view bytes)
{
    // Everything that may fail comes first.
    m->reserveNodes();
    const std::uint64_t addedStart = m->added().size();
    m->append(bytes);

    Node* l = nullptr;
    Node* mid = nullptr;
    Node* r = nullptr;
    m->split(m->root, from, l, r);
    m->split(r, to - from, mid, r);
    if (!bytes.empty()) {
        if (Node* end = Impl::lastEndingAt(l, addedStart); end != nullptr) {
            const Buffer b = m->buffer(1);
            const std::uint64_t lfs = b.lfUpTo(m->added().size()) - b.lfUpTo(addedStart);
            end->length += bytes.size();
            end->lfs += lfs;
            Impl::growRightSpine(l, bytes.size(), lfs);
        } else {
            l = Impl::merge(l, m->takeNode(1, addedStart, bytes.size()));
        }
    }
    m->root = Impl::merge(l, r);
    m->noteLongest(from, bytes.size(), [&](auto&& f) { f(bytes); });
    return Detached(mid);
}

PieceTree::Snapshot PieceTree::snapshot(TextPos from, TextPos to) const
{
    to = std::min(to, size());
    from = std::min(from, to);
    Snapshot out;
    out.m_size = to - from;
    // Which of the snapshot's buffers each of the tree's is, once it is used.
    std::vector<std::uint32_t> index(m->buffers.size(), UINT32_MAX);
    TextPos offset = 0;
    auto add = [&](const Node* n, std::uint64_t within, std::uint64_t length) {
        std::uint32_t& which = index[n->buffer];
        if (which == UINT32_MAX) {
            which = static_cast<std::uint32_t>(out.m_buffers.size());
            out.m_buffers.push_back(m->buffers[n->buffer]);
        }
        out.m_pieces.push_back({which, n->start + within, length});
    };
    m->visitNodes(m->root, offset, from, to, add);
    return out;
}

PieceTree::Detached PieceTree::replace(TextPos from, TextPos to, const Snapshot& snapshot)
{
    // Everything that may fail comes first: the snapshot's buffers join the tree's, and its
    // pieces get their nodes.
    m->reserveNodes();
    std::vector<std::uint32_t> which;
    which.reserve(snapshot.m_buffers.size());
    m->buffers.reserve(m->buffers.size() + snapshot.m_buffers.size());
    std::vector<std::unique_ptr<Node>> made;
    made.reserve(snapshot.m_pieces.size());
    for (std::size_t i = 0; i < snapshot.m_pieces.size(); ++i)
        made.push_back(std::make_unique<Node>());
    for (const auto& storage : snapshot.m_buffers) {
        const auto at = std::find(m->buffers.begin(), m->buffers.end(), storage);
        which.push_back(static_cast<std::uint32_t>(at - m->buffers.begin()));
        if (at == m->buffers.end())
            m->buffers.push_back(std::const_pointer_cast<Storage>(storage));
    }

    Node* l = nullptr;
    Node* mid = nullptr;
    Node* r = nullptr;
    m->split(m->root, from, l, r);
    m->split(r, to - from, mid, r);
    for (std::size_t i = 0; i < made.size(); ++i) {
        const Snapshot::Piece& piece = snapshot.m_pieces[i];
        l = Impl::merge(
            l, m->fill(made[i].release(), which[piece.buffer], piece.start, piece.length));
    }
    m->root = Impl::merge(l, r);
    m->noteLongest(from, snapshot.size(), [&](auto&& f) { snapshot.forEachRun(f); });
    return Detached(mid);
}

std::string_view PieceTree::Snapshot::run(const Piece& piece) const
{
    return m_buffers[piece.buffer]->view().view().substr(piece.start, piece.length);
}

PieceTree::Snapshot PieceTree::Snapshot::adopt(std::vector<std::string> buffers)
{
    Snapshot out;
    out.m_buffers.reserve(buffers.size());
    out.m_pieces.reserve(buffers.size());
    for (std::string& bytes : buffers) {
        if (bytes.empty())
            continue;
        auto storage = std::make_shared<Storage>();
        storage->grows = true;
        storage->added = std::move(bytes);
        extendLineIndex(storage->lfBefore, storage->added);
        const std::uint64_t length = storage->added.size();
        out.m_pieces.push_back({static_cast<std::uint32_t>(out.m_buffers.size()), 0, length});
        out.m_buffers.push_back(std::move(storage));
        out.m_size += length;
    }
    return out;
}

PieceTree::Snapshot PieceTree::Snapshot::adopt(LoadedText text)
{
    Snapshot out;
    if (text.bytes.size == 0)
        return out;
    auto storage = std::make_shared<Storage>();
    storage->loaded = std::move(text.bytes);
    storage->lfBefore = std::move(text.lines.lfBefore);
    out.m_size = storage->loaded.size;
    out.m_pieces.push_back({0, 0, out.m_size});
    out.m_buffers.push_back(std::move(storage));
    return out;
}

std::string PieceTree::Snapshot::bytes() const
{
    std::string out;
    out.reserve(m_size);
    forEachRun([&out](std::string_view run) { out.append(run); });
    return out;
}

PieceTree::Snapshot PieceTree::Snapshot::sealed() const
{
    Snapshot out;
    out.m_size = m_size;
    std::shared_ptr<Storage> copied;
    std::uint32_t copiedIndex = 0;
    std::vector<std::uint32_t> index(m_buffers.size(), UINT32_MAX);
    for (const Piece& piece : m_pieces) {
        if (m_buffers[piece.buffer]->grows) {
            if (!copied) {
                copied = std::make_shared<Storage>();
                copied->grows = true;
                copiedIndex = static_cast<std::uint32_t>(out.m_buffers.size());
                out.m_buffers.emplace_back(copied);
            }
            out.m_pieces.push_back({copiedIndex, copied->added.size(), piece.length});
            copied->added.append(run(piece));
            continue;
        }
        std::uint32_t& which = index[piece.buffer];
        if (which == UINT32_MAX) {
            which = static_cast<std::uint32_t>(out.m_buffers.size());
            out.m_buffers.push_back(m_buffers[piece.buffer]);
        }
        out.m_pieces.push_back({which, piece.start, piece.length});
    }
    return out;
}

void PieceTree::exchange(TextPos from, TextPos length, Detached& other)
{
    m->reserveNodes();
    Node* l = nullptr;
    Node* mid = nullptr;
    Node* r = nullptr;
    m->split(m->root, from, l, r);
    m->split(r, length, mid, r);
    m->root = Impl::merge(Impl::merge(l, other.release()), r);
    other.reset(mid);
}

} // namespace dirpad::editor

// Loading and saving on Windows: bytes kept exactly, the sharing modes against a second program,
// a read-only file, the system's texts in the messages, attributes kept across a safe save, and
// sizes and offsets past 4 GB.
#include "base/exceptions.h"
#include "editor/file_error.h"
#include "editor/text_file.h"
#include "editor/text_store.h"
#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/system_text.h"
#include "platform/win32/file_ops.h"
#include "platform/win32/handle.h"
#include "platform/win32/temp_folder.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>
#include <winioctl.h>

namespace dirpad::platform {
namespace {

using dirpad::testing::TempFolder;

std::string loaded(const std::string& path, ReadResult& result)
{
    FileBytes bytes;
    result = readWholeFile(path, bytes);
    return std::string(bytes.view());
}

struct Bytes {
    const char* name;
    std::string bytes;
};

const std::vector<Bytes>& byteCases()
{
    static const std::vector<Bytes> cases = {
        {"empty", ""},
        {"LF", "a\nb\n"},
        {"CR", "a\rb\r"},
        {"LF CR", "a\n\rb"},
        {"CR LF", "a\r\nb\r\n"},
        {"NUL", std::string("a\0b\0", 4)},
        {"Big5 with a backslash trail byte", "\xA5\x5C\\\xB3\x5C\r\n"},
        {"all byte values",
            [] {
                std::string all;
                for (int i = 0; i < 256; ++i)
                    all.push_back(static_cast<char>(i));
                return all;
            }()},
        {"3 MB, past the heap's share", std::string(3 << 20, 'x') + "end"},
    };
    return cases;
}

TEST(Win32FileIo, LoadsAndSavesByteExact)
{
    TempFolder dir;
    ASSERT_TRUE(dir.valid());
    for (const Bytes& row : byteCases()) {
        SCOPED_TRACE(row.name);
        // Saved new, saved over an older and longer content, and loaded back.
        const std::string path = dir.path("text.txt");
        DeleteFileA(path.c_str());
        EXPECT_EQ(saveWholeFile(path, row.bytes).stage, SaveStage::Done);
        EXPECT_EQ(dir.read("text.txt"), row.bytes);
        ASSERT_TRUE(dir.write("text.txt", std::string(5000, 'o')));
        const std::string_view pieces[] = {std::string_view(row.bytes).substr(0, 1),
            std::string_view(row.bytes).substr(std::min<std::size_t>(1, row.bytes.size()))};
        EXPECT_EQ(saveWholeFile(path, pieces).stage, SaveStage::Done);
        EXPECT_EQ(dir.read("text.txt"), row.bytes);
        ReadResult read;
        EXPECT_EQ(loaded(path, read), row.bytes);
        EXPECT_EQ(read.stage, ReadStage::Done);
    }
}

// The names in a folder, "." and ".." left out, sorted.
std::vector<std::string> namesIn(const TempFolder& dir)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data {};
    HANDLE find = FindFirstFileA(dir.path("*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = data.cFileName;
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

// The attributes a user can give a file, as GetFileAttributes reads them back.
constexpr DWORD kUserAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
    | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

DWORD userAttributes(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES ? attributes : attributes & kUserAttributes;
}

// Every save path leaves the file with exactly the attributes it had, and nothing beside it: a
// plain file is not made hidden, a hidden or system one stays so.
TEST(Win32FileIo, EverySaveKeepsTheAttributesAndLeavesNothingBehind)
{
    const DWORD attributeCases[] = {
        FILE_ATTRIBUTE_ARCHIVE,
        FILE_ATTRIBUTE_NORMAL,
        FILE_ATTRIBUTE_HIDDEN,
        FILE_ATTRIBUTE_SYSTEM,
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE,
        FILE_ATTRIBUTE_NOT_CONTENT_INDEXED,
    };
    enum class Path { Replaced, InPlaceBesideACopy };
    for (const Path path : {Path::Replaced, Path::InPlaceBesideACopy}) {
        for (const DWORD attributes : attributeCases) {
            SCOPED_TRACE(::testing::Message() << (path == Path::Replaced ? "replaced" : "in place")
                                              << ", attributes 0x" << std::hex << attributes);
            TempFolder dir;
            ASSERT_TRUE(dir.valid());
            ASSERT_TRUE(dir.write("b.txt", "old content"));
            std::vector<std::string> names {"b.txt"};
            if (path == Path::InPlaceBesideACopy) {
                if (!CreateHardLinkA(
                        dir.path("link.txt").c_str(), dir.path("b.txt").c_str(), nullptr))
                    GTEST_SKIP() << "no hard links here";
                names.emplace_back("link.txt");
            }
            ASSERT_TRUE(SetFileAttributesA(dir.path("b.txt").c_str(), attributes));
            const DWORD before = userAttributes(dir.path("b.txt"));
            for (const char* text : {"new content, longer than the old", "short"}) {
                ASSERT_EQ(saveWholeFile(dir.path("b.txt"), text).stage, SaveStage::Done);
                EXPECT_EQ(dir.read("b.txt"), text);
                EXPECT_EQ(userAttributes(dir.path("b.txt")), before);
                EXPECT_EQ(namesIn(dir), names);
            }
        }
    }
}

TEST(Win32FileIo, HardLinkedFileIsOverwrittenInPlace)
{
    TempFolder dir;
    ASSERT_TRUE(dir.valid());
    ASSERT_TRUE(dir.write("a.txt", "old old old"));
    if (!CreateHardLinkA(dir.path("b.txt").c_str(), dir.path("a.txt").c_str(), nullptr))
        GTEST_SKIP() << "no hard links here";
    for (const std::string& text : {std::string("longer new content"), std::string("short")}) {
        SCOPED_TRACE(text);
        ASSERT_EQ(saveWholeFile(dir.path("a.txt"), text).stage, SaveStage::Done);
        EXPECT_EQ(dir.read("a.txt"), text);
        EXPECT_EQ(dir.read("b.txt"), text);
        // The copy of the old content went once the new one was on disk.
        EXPECT_EQ(namesIn(dir), (std::vector<std::string> {"a.txt", "b.txt"}));
    }
}

// Runs journal_saver, which saves `size` bytes into `path` and ends itself at `step`: true when
// it was ended there.
bool saveEndedAtStep(const std::string& path, int step, std::size_t size)
{
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string program = self;
    program.replace(program.find_last_of('\\') + 1, std::string::npos, "journal_saver.exe");
    std::string command
        = "journal_saver \"" + path + "\" " + std::to_string(step) + " " + std::to_string(size);
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
            nullptr, &startup, &process)) {
        ADD_FAILURE() << "journal_saver did not start: " << GetLastError();
        return false;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return code == 9;
}

// A hard-linked file is overwritten in place with a journal beside it. Ended at every step of
// the save, the next listing or the next load finds the old text or the new, the same through
// both links, and nothing beside.
TEST(Win32FileIo, ASaveEndedAtAnyStepIsRolledBackByAListingOrALoad)
{
    TempFolder dir;
    ASSERT_TRUE(dir.valid());
    const std::string old(9 << 20, 'o');
    const std::size_t newSize = std::size_t {70} << 20;
    for (const bool byLoad : {false, true}) {
        int step = 1;
        for (; step < 40; ++step) {
            SCOPED_TRACE(
                (byLoad ? "load after step " : "listing after step ") + std::to_string(step));
            DeleteFileA(dir.path("other.txt").c_str());
            ASSERT_TRUE(dir.write("text.txt", old));
            if (!CreateHardLinkA(
                    dir.path("other.txt").c_str(), dir.path("text.txt").c_str(), nullptr))
                GTEST_SKIP() << "no hard links here";
            if (!saveEndedAtStep(dir.path("text.txt"), step, newSize))
                break;
            EXPECT_EQ(namesIn(dir).size(), 3u) << "no journal beside the file";
            if (byLoad) {
                (void)recoverInterruptedSave(dir.path("text.txt"));
            } else {
                std::vector<DirEntry> entries;
                ASSERT_EQ(systemFileSystem().listDirectory(dir.path(), entries), 0);
                EXPECT_EQ(entries.size(), step == 1 ? 3u : 2u);
            }
            const std::string now = dir.read("text.txt");
            EXPECT_TRUE(now == old || now == std::string(newSize, 'n')) << "a mix of old and new";
            EXPECT_TRUE(dir.read("other.txt") == now);
            std::vector<std::string> names = namesIn(dir);
            // Cut off before its header was whole, the journal is a save's temporary, listed as
            // what a cut-off replace leaves is, which the next save removes (the next round's).
            if (step == 1) {
                EXPECT_EQ(
                    std::erase_if(names,
                        [](const std::string& name) { return name.starts_with(".dirpad-save-"); }),
                    1u);
            }
            EXPECT_EQ(names, (std::vector<std::string> {"other.txt", "text.txt"}));
        }
        EXPECT_GT(step, 5) << "the save took fewer steps than it should";
    }
}

// A second program holding the file, with its access and sharing mode, while it lives.
class Holder {
public:
    Holder(const std::string& path, DWORD access, DWORD share)
    {
        const std::string tag = std::to_string(GetCurrentProcessId()) + "-"
            + std::to_string(reinterpret_cast<std::uintptr_t>(this));
        const std::string readyName = "dirpad-ready-" + tag;
        const std::string releaseName = "dirpad-release-" + tag;
        m_ready = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
        m_release = CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
        // The helper lies beside this test.
        char self[MAX_PATH + 1] = {};
        GetModuleFileNameA(nullptr, self, sizeof self);
        std::string program = self;
        program.replace(program.find_last_of('\\') + 1, std::string::npos, "file_holder.exe");
        std::string command = "\"" + program + "\" \"" + path + "\" " + std::to_string(access) + " "
            + std::to_string(share) + " " + readyName + " " + releaseName;
        STARTUPINFOA startup {};
        startup.cb = sizeof startup;
        if (CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                nullptr, &startup, &m_process)) {
            HANDLE waits[] = {m_ready, m_process.hProcess};
            m_holding = WaitForMultipleObjects(2, waits, FALSE, 20000) == WAIT_OBJECT_0;
        }
    }
    ~Holder()
    {
        SetEvent(m_release);
        if (m_process.hProcess) {
            WaitForSingleObject(m_process.hProcess, 20000);
            CloseHandle(m_process.hProcess);
            CloseHandle(m_process.hThread);
        }
        CloseHandle(m_ready);
        CloseHandle(m_release);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    [[nodiscard]] bool holding() const { return m_holding; }

private:
    HANDLE m_ready = nullptr;
    HANDLE m_release = nullptr;
    PROCESS_INFORMATION m_process {};
    bool m_holding = false;
};

// What a save that was killed left beside the file goes with the next save in that folder, but
// only what nobody holds: a temporary that another program has open, or whose process still runs,
// belongs to a save in progress.
TEST(Win32FileIo, ASaveRemovesOnlyTheTemporariesThatNobodyHolds)
{
    TempFolder dir;
    ASSERT_TRUE(dir.valid());
    char own[16] = {};
    wsprintfA(own, "%08lx", GetCurrentProcessId());
    struct Row {
        const char* name;
        std::string file;
        bool held;
        bool folder;
        bool removed;
    };
    // 0xfffffff0 is no process's id.
    const Row rows[] = {
        {"of a process that is gone", ".dirpad-save-fffffff0000000010000", false, false, true},
        {"of a name with no process", ".dirpad-save-stale", false, false, true},
        {"held by another program", ".dirpad-save-fffffff0000000020000", true, false, false},
        {"of this process", std::string(".dirpad-save-") + own + "000000030000", false, false,
            false},
        {"a folder", ".dirpad-save-fffffff0000000040000", false, true, false},
        {"another name", "dirpad-save-fffffff0000000050000", false, false, false},
    };
    ASSERT_TRUE(dir.write("text.txt", "old"));
    std::vector<std::unique_ptr<Holder>> holders;
    for (const Row& row : rows) {
        if (row.folder) {
            ASSERT_TRUE(dir.makeFolder(row.file));
            continue;
        }
        ASSERT_TRUE(dir.write(row.file, "left"));
        if (row.held) {
            holders.push_back(std::make_unique<Holder>(dir.path(row.file), GENERIC_READ, 0));
            ASSERT_TRUE(holders.back()->holding());
        }
    }
    ASSERT_EQ(saveWholeFile(dir.path("text.txt"), "new").stage, SaveStage::Done);
    EXPECT_EQ(dir.read("text.txt"), "new");
    const std::vector<std::string> names = namesIn(dir);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(std::find(names.begin(), names.end(), row.file) == names.end(), row.removed);
    }
}

// A floppy drive without its disk (B:, wine_drives.sh): a load and a save fail with the system's
// code for it at once, with no prompt (the test would hang on one), and nothing is made.
TEST(Win32FileIo, ADriveWithoutAMediumFailsWithoutAPrompt)
{
    if (!std::getenv("DIRPAD_WINE_DRIVES"))
        GTEST_SKIP() << "no drive without a medium is mapped";
    // Windows says ERROR_NOT_READY; Wine, whose drive leads nowhere, that the path is not there.
    const int expected[] = {ERROR_NOT_READY, ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND};
    const auto known = [&](int error) {
        return std::find(std::begin(expected), std::end(expected), error) != std::end(expected);
    };
    ReadResult read;
    (void)loaded("B:\\text.txt", read);
    EXPECT_EQ(read.stage, ReadStage::Open);
    EXPECT_TRUE(known(read.error)) << read.error;
    const SaveResult saved = saveWholeFile("B:\\text.txt", "lost");
    EXPECT_EQ(saved.stage, SaveStage::Create);
    EXPECT_TRUE(known(saved.error)) << saved.error;
    EXPECT_EQ(GetFileAttributesA("B:\\text.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST(Win32FileIo, AFileHeldByAnotherProgramFollowsTheSharingModes)
{
    TempFolder dir;
    ASSERT_TRUE(dir.valid());
    const std::string path = dir.path("held.txt");
    struct Row {
        const char* name;
        DWORD access;
        DWORD share;
        bool loads;
    };
    const Row rows[] = {
        {"held without sharing", GENERIC_READ, 0, false},
        {"being written", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
        {"read, others may read", GENERIC_READ, FILE_SHARE_READ, true},
        {"read, others may do anything", GENERIC_READ,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(dir.write("held.txt", "kept"));
        {
            Holder holder(path, row.access, row.share);
            ASSERT_TRUE(holder.holding());
            ReadResult read;
            const std::string text = loaded(path, read);
            if (row.loads) {
                EXPECT_EQ(read.stage, ReadStage::Done);
                EXPECT_EQ(text, "kept");
            } else {
                EXPECT_EQ(read.stage, ReadStage::Open);
                EXPECT_EQ(read.error, kSharingViolation);
            }
            // No save while any other program has the file open.
            const SaveResult saved = saveWholeFile(path, "lost");
            EXPECT_EQ(saved.stage, SaveStage::Create);
            EXPECT_EQ(saved.error, kSharingViolation);
        }
        // The file is as it was.
        EXPECT_EQ(dir.read("held.txt"), "kept");
    }
}

TEST(Win32FileIo, MessagesCarryTheSystemsText)
{
    TempFolder dir;
    ASSERT_TRUE(dir.valid());
    ASSERT_TRUE(dir.write("held.txt", "kept"));
    ASSERT_TRUE(dir.write("readonly.txt", "kept", FILE_ATTRIBUTE_READONLY));
    const CodePage page = CodePage::current();
    struct Row {
        const char* name;
        std::string path;
        bool save;
        int error;
        const char* verb;
    };
    const std::vector<Row> rows = {
        {"load a missing file", dir.path("missing.txt"), false, ERROR_FILE_NOT_FOUND, "open"},
        {"load from a missing folder", dir.path("gone\\a.txt"), false, ERROR_PATH_NOT_FOUND,
            "open"},
        {"load a held file", dir.path("held.txt"), false, ERROR_SHARING_VIOLATION, "open"},
        {"save a held file", dir.path("held.txt"), true, ERROR_SHARING_VIOLATION, "create"},
        {"save a read-only file", dir.path("readonly.txt"), true, ERROR_ACCESS_DENIED, "create"},
    };
    Holder holder(dir.path("held.txt"), GENERIC_READ, 0);
    ASSERT_TRUE(holder.holding());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = systemErrorText(row.error);
        ASSERT_FALSE(text.empty());
        const std::string expected = std::string("Cannot ") + row.verb + " file \"" + row.path
            + "\". " + editor::cutSystemText(text);
        try {
            if (row.save)
                editor::saveText(row.path, editor::TextStore(std::string_view("lost")));
            else
                (void)editor::loadText(row.path, page);
            ADD_FAILURE() << "no error";
        } catch (const EFOpenError& e) {
            EXPECT_FALSE(row.save);
            EXPECT_EQ(e.message(), expected);
        } catch (const EFCreateError& e) {
            EXPECT_TRUE(row.save);
            EXPECT_EQ(e.message(), expected);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.className() << ": " << e.message();
        }
    }
    EXPECT_EQ(dir.read("readonly.txt"), "kept");
}

TEST(Win32FileIo, SizesAndOffsetsPastFourGigabytes)
{
    TempFolder dir;
    ASSERT_TRUE(dir.valid());
    const std::string path = dir.path("big.bin");
    Handle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.valid());
    DWORD returned = 0;
    // Sparse, so that the hole costs no disk (Wine's files are sparse on their own).
    DeviceIoControl(file.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    const std::uint64_t tail = (std::uint64_t {5} << 30) + 3;
    ASSERT_EQ(setLength(file.get(), tail), 0);
    ASSERT_EQ(seek(file.get(), tail), 0);
    ASSERT_EQ(writeAll(file.get(), std::string_view("last")), 0);
    std::uint64_t size = 0;
    ASSERT_EQ(fileSize(file.get(), size), 0);
    EXPECT_EQ(size, tail + 4);
    char bytes[8] = {};
    std::size_t got = 0;
    ASSERT_EQ(readAt(file.get(), tail - 2, bytes, sizeof bytes, got), 0);
    EXPECT_EQ(got, 6u);
    EXPECT_EQ(std::string(bytes, got), std::string("\0\0last", 6));
    // Cut back below 4 GB and beyond it again: the size follows exactly.
    ASSERT_EQ(setLength(file.get(), (std::uint64_t {1} << 32) + 1), 0);
    ASSERT_EQ(fileSize(file.get(), size), 0);
    EXPECT_EQ(size, (std::uint64_t {1} << 32) + 1);
}

} // namespace
} // namespace dirpad::platform

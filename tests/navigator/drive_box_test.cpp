// The drive box without a window: what it shows, what it chooses, and what it tells the
// directory list, driven by keys, typed characters and a clock passed in.
#include "navigator/drive_box.h"
#include "navigator/list_keys.h"
#include "support/fake_file_system.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace dirpad;
using namespace dirpad::navigator;
using platform::Volume;
using platform::VolumeKind;

namespace {

struct KeyCase {
    ListKey key;
    std::optional<std::size_t> current;
    std::size_t count;
    std::size_t visibleRows;
    std::optional<std::size_t> target;
};

TEST(ListKeys, TargetOfEachKey)
{
    const std::vector<KeyCase> cases = {
        {ListKey::Down, 0, 5, 4, 1}, {ListKey::Right, 0, 5, 4, 1}, {ListKey::Up, 2, 5, 4, 1},
        {ListKey::Left, 2, 5, 4, 1}, {ListKey::Up, 0, 5, 4, std::nullopt}, // at the top already
        {ListKey::Down, 4, 5, 4, std::nullopt}, // at the bottom already
        {ListKey::Down, std::nullopt, 5, 4, 0}, // nothing selected: the first
        {ListKey::Up, std::nullopt, 5, 4, 0},
        {ListKey::PageDown, 0, 10, 4, 3}, // a page is the rows shown less one
        {ListKey::PageDown, 8, 10, 4, 9}, // stops at the last
        {ListKey::PageUp, 9, 10, 4, 6}, {ListKey::PageDown, 0, 10, 1, 1}, // never less than one
        {ListKey::PageDown, 0, 10, 0, 1}, {ListKey::Home, 7, 10, 4, 0}, {ListKey::End, 2, 10, 4, 9},
        {ListKey::End, std::nullopt, 0, 4, std::nullopt}, // an empty list
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << static_cast<int>(c.key) << " from "
                                          << (c.current ? static_cast<int>(*c.current) : -1));
        EXPECT_EQ(listKeyTarget(c.key, c.current, c.count, c.visibleRows), c.target);
    }
}

class Volumes final : public platform::VolumeTable {
public:
    std::vector<Volume> volumes() override { return list; }
    std::vector<Volume> list;
};

// What the window was told to show.
class View final : public DriveBoxView {
public:
    void showEntries(const std::vector<DriveEntry>& entries) override
    {
        rows.clear();
        for (const DriveEntry& entry : entries)
            rows.push_back(entry.text);
        selected.reset();
    }
    void showSelected(std::optional<std::size_t> row) override { selected = row; }

    std::vector<std::string> rows;
    std::optional<std::size_t> selected;
};

// The directory list: a directory of its own, the switches it was told of.
class Directories final : public DriveBoxDirectories {
public:
    [[nodiscard]] const std::string& directory() const override { return current; }
    void switchDrive(const std::optional<std::string>& drive) override
    {
        switches.push_back(drive.value_or("(none)"));
        if (drive && drives)
            current = drives->workingDirectory(*drive);
    }
    void setDrives(Drives* linked) override { drives = linked; }

    std::string current;
    std::vector<std::string> switches;
    Drives* drives = nullptr;
};

// Four drives in the system's own path syntax: a removable one, the system's, a data drive and a
// share. The start directory lies on the system's drive.
struct Machine {
    std::vector<Volume> volumes;
    std::vector<std::string> texts;
    std::string a, c, d, x; // the drives
    std::string work, deep, photos; // work and deep on c, photos on d
    PathSyntax syntax;
};

Machine machine()
{
#ifdef _WIN32
    return {{{"a:\\", VolumeKind::Removable, "", "", "a:"},
                {"c:\\", VolumeKind::Fixed, "SYSTEM", "", "c:"},
                {"d:\\", VolumeKind::Fixed, "DATA", "", "d:"},
                {"x:\\", VolumeKind::Network, "", "\\\\server\\share", "x:"}},
        {"a:", "c: [system]", "d: [data]", "x: \\\\server\\share"}, "a:\\", "c:\\", "d:\\", "x:\\",
        "c:\\work", "c:\\work\\deep", "d:\\photos", PathSyntax::windows(CodePage::current())};
#else
    return {{{"/media/a", VolumeKind::Removable, "", ""}, {"/", VolumeKind::Fixed, "SYSTEM", ""},
                {"/d", VolumeKind::Fixed, "DATA", ""},
                {"/x", VolumeKind::Network, "", "//server/share"}},
        {"/media/a", "/ [system]", "/d [data]", "/x //server/share"}, "/media/a", "/", "/d", "/x",
        "/work", "/work/deep", "/d/photos", PathSyntax::posix(CodePage::current())};
#endif
}

class DriveBoxTest : public ::testing::Test {
protected:
    DriveBoxTest()
    {
        m_volumes.list = m.volumes;
        for (const std::string& directory : {m.deep, m.photos, m.a, m.x})
            m_fs.addDirectory(directory);
    }

    const Machine m = machine();

    CodePage m_codePage = CodePage::current();
    dirpad::testing::FakeFileSystem m_fs {m.syntax};
    Volumes m_volumes;
    View m_view;
    Directories m_directories;
    DriveBox m_box {m_view, m_volumes, m_fs, m.syntax, m.work};
};

// The first showing lists the volumes and takes the start directory's drive; the directory list
// stays where it started. Later showings change nothing.
TEST_F(DriveBoxTest, FirstShowingListsAndChoosesTheStartDrive)
{
    m_directories.current = m.work;
    m_box.setDirectories(&m_directories);
    m_box.shown(m_codePage);
    EXPECT_EQ(m_view.rows, m.texts);
    EXPECT_EQ(m_view.selected, 1U);
    EXPECT_EQ(m_directories.switches, std::vector<std::string> {m.c});
    EXPECT_EQ(m_directories.current, m.work);

    m_view.rows.clear();
    m_box.shown(m_codePage);
    EXPECT_TRUE(m_view.rows.empty());
    EXPECT_EQ(m_directories.switches.size(), 1U);
}

// Each drive is left where the user was on it, while that directory still exists.
TEST_F(DriveBoxTest, EachDriveKeepsItsDirectory)
{
    m_directories.current = m.work;
    m_box.setDirectories(&m_directories);
    m_box.shown(m_codePage);
    m_directories.current = m.deep;
    m_box.chooseRow(2);
    EXPECT_EQ(m_directories.current, m.d);
    m_directories.current = m.photos;
    m_box.chooseRow(1);
    EXPECT_EQ(m_directories.current, m.deep);
    m_box.chooseRow(2);
    EXPECT_EQ(m_directories.current, m.photos);
    m_fs.remove(m.deep);
    m_box.chooseRow(1);
    EXPECT_EQ(m_directories.current, m.c);
    // Choosing the drive it holds again does nothing.
    const auto switches = m_directories.switches.size();
    m_box.chooseRow(1);
    EXPECT_EQ(m_directories.switches.size(), switches);
}

TEST_F(DriveBoxTest, DriveOfAPath)
{
    m_box.shown(m_codePage);
    EXPECT_EQ(m_box.driveOf(m.deep), m.c);
    EXPECT_EQ(m_box.driveOf(m.photos), m.d);
#ifdef _WIN32
    // A path on no listed drive: its root.
    EXPECT_EQ(m_box.driveOf("q:\\a\\b"), "q:\\");
#endif
}

// Keys of the closed box: each move is a choice of its own.
TEST_F(DriveBoxTest, KeysMoveAndChoose)
{
    m_box.setDirectories(&m_directories);
    m_box.shown(m_codePage);
    m_box.moveByKey(ListKey::Down, 8);
    EXPECT_EQ(m_view.selected, 2U);
    EXPECT_EQ(m_box.drive(), m.d);
    m_box.moveByKey(ListKey::End, 8);
    EXPECT_EQ(m_box.drive(), m.x);
    m_box.moveByKey(ListKey::Down, 8);
    EXPECT_EQ(m_box.drive(), m.x);
    m_box.moveByKey(ListKey::Home, 8);
    EXPECT_EQ(m_box.drive(), m.a);
    EXPECT_EQ(m_directories.switches, (std::vector<std::string> {m.c, m.d, m.x, m.a}));
}

// Type-ahead: a match chooses its drive; a key that matches nothing goes on to the box's own
// handling and leaves the prefix; a pause starts a new prefix; Backspace only shortens it; a
// character that the code page cannot hold ("") is taken without effect.
TEST_F(DriveBoxTest, TypeAhead)
{
    using Typed = DriveBox::Typed;
    struct Step {
        const char* typed; // nullptr: Backspace
        std::int64_t ms;
        Typed result;
        std::string drive;
    };
#ifdef _WIN32
    const std::vector<Step> steps = {{"d", 0, Typed::Taken, m.d}, {"q", 100, Typed::PassOn, m.d},
        {":", 200, Typed::Taken, m.d}, {"c", 800, Typed::Taken, m.c},
        {"x", 850, Typed::PassOn, m.c}, {nullptr, 900, Typed::Taken, m.c},
        {"x", 950, Typed::Taken, m.x}, {"", 1000, Typed::Taken, m.x}};
#else
    const std::vector<Step> steps = {{"/", 0, Typed::Taken, m.a}, {"d", 50, Typed::Taken, m.d},
        {"q", 100, Typed::PassOn, m.d}, {" ", 200, Typed::Taken, m.d},
        {"/", 800, Typed::Taken, m.a}, {"x", 850, Typed::Taken, m.x},
        {nullptr, 900, Typed::Taken, m.x}, {"d", 950, Typed::Taken, m.d},
        {"", 1000, Typed::Taken, m.d}};
#endif
    m_box.setDirectories(&m_directories);
    m_box.shown(m_codePage);
    for (const Step& step : steps) {
        SCOPED_TRACE(
            ::testing::Message() << (step.typed ? step.typed : "Backspace") << " at " << step.ms);
        if (step.typed)
            EXPECT_EQ(m_box.type(step.typed, step.ms, m_codePage), step.result);
        else
            m_box.backspace(step.ms, m_codePage);
        EXPECT_EQ(m_box.drive(), step.drive);
    }
}

// Whichever goes first, the other is left unlinked.
TEST_F(DriveBoxTest, UnlinksEitherWay)
{
    m_box.shown(m_codePage);
    {
        Directories shortLived;
        m_box.setDirectories(&shortLived);
        EXPECT_NE(shortLived.drives, nullptr);
    }
    m_box.chooseRow(2); // would reach the list that is gone
    EXPECT_EQ(m_box.drive(), m.d);
    {
        DriveBox shortBox {m_view, m_volumes, m_fs, m.syntax, ""};
        shortBox.setDirectories(&m_directories);
        EXPECT_NE(m_directories.drives, nullptr);
    }
    EXPECT_EQ(m_directories.drives, nullptr);
}

} // namespace

// The drive list's entry texts, the same on Linux and on Windows: a Windows drive is named by its
// letter and a colon, a mount by its mount point, and the kind says what follows the name.
#include "navigator/drive_list.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace dirpad;
using namespace dirpad::navigator;
using platform::Volume;
using platform::VolumeKind;

namespace {

TEST(DriveEntry, a_drive_letter_with_its_label_or_remote_name_by_kind)
{
    struct Row {
        Volume volume;
        std::string text;
        DriveGlyph glyph;
    };
    // The kind decides what follows the name. A removable drive shows its name alone, even with a
    // label such as STICK. Fixed, CD and RAM drives add the lowered label in brackets, which stay
    // when it is empty. A network drive adds its lowered remote name, or empty brackets without
    // one. The mount point's own case is kept, and the device paths of the two mounts are not
    // shown.
    const std::vector<Row> rows = {
        {{"a:\\", VolumeKind::Removable, "", "", "a:"}, "a:", DriveGlyph::Floppy},
        {{"c:\\", VolumeKind::Fixed, "SYSTEM", "", "c:"}, "c: [system]", DriveGlyph::Hard},
        {{"d:\\", VolumeKind::Cd, "", "", "d:"}, "d: []", DriveGlyph::Cdrom},
        {{"r:\\", VolumeKind::RamDisk, "Ram", "", "r:"}, "r: [ram]", DriveGlyph::Ram},
        {{"x:\\", VolumeKind::Network, "", "\\\\Server\\Share", "x:"}, "x: \\\\server\\share",
            DriveGlyph::Network},
        {{"y:\\", VolumeKind::Network, "", "", "y:"}, "y: []", DriveGlyph::Network},
        {{"/media/Stick", VolumeKind::Removable, "STICK", "/dev/sdb1", ""}, "/media/Stick",
            DriveGlyph::Floppy},
        {{"/srv", VolumeKind::Fixed, "Data", "/dev/vdb", ""}, "/srv [data]", DriveGlyph::Hard},
    };
    const CodePage codePage = CodePage::current();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const DriveEntry entry = makeDriveEntry(row.volume, codePage);
        EXPECT_EQ(entry.text, row.text);
        EXPECT_EQ(entry.drive, row.volume.mountPoint);
        EXPECT_EQ(entry.glyph, row.glyph);
    }
}

TEST(DriveEntry, the_example_machine_lists_in_letter_order)
{
    DriveList list;
    // The volumes are passed in letter order already, so this checks that build keeps that order
    // and the texts that go with it.
    list.build(
        {{"a:\\", VolumeKind::Removable, "", "", "a:"},
            {"c:\\", VolumeKind::Fixed, "SYSTEM", "", "c:"}, {"d:\\", VolumeKind::Cd, "", "", "d:"},
            {"x:\\", VolumeKind::Network, "", "\\\\SERVER\\SHARE", "x:"}},
        CodePage::current());
    std::vector<std::string> texts;
    for (const DriveEntry& entry : list.entries())
        texts.push_back(entry.text);
    EXPECT_EQ(
        texts, (std::vector<std::string> {"a:", "c: [system]", "d: []", "x: \\\\server\\share"}));
    // The drive is looked up by its mount point, not by the text shown. It is the third entry,
    // hence index 2 below.
    ASSERT_TRUE(list.takeDrive(std::string("d:\\")));
    EXPECT_EQ(list.selected(), 2U);
}

} // namespace

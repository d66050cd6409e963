// TDriveComboBox: the machine's volumes; choosing one moves the directory list to it.
#pragma once

#include "controls/directory_list_box.h"
#include "navigator/drive_list.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <memory>
#include <optional>
#include <string>

class TDriveComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit TDriveComboBox(QWidget* parent = nullptr);
    ~TDriveComboBox() override;

    void setDirList(TDirectoryListBox* dirList);
    // Chooses a drive (a volume's mount point) and switches the directory list to it.
    void chooseDrive(const std::optional<std::string>& drive);

    // What the directory list needs to know of drives.
    // The directory that switching to `drive` enters: the last directory entered on that volume
    // in this run while it still exists, else the drive's mount point.
    [[nodiscard]] std::string driveDirectory(const std::string& drive);
    // The listed drive (the longest mount point) that holds `path`; "/" before the list is built.
    [[nodiscard]] std::string driveOfPath(const std::string& path) const;
    // Told by the directory list after each change, so each drive remembers where the user was.
    void directoryEntered(const std::string& directory);

    // Where volumes come from and how directories are tested; tests replace them before the
    // combo is first shown.
    void setVolumeTable(dirpad::platform::VolumeTable& table) { m_volumes = &table; }
    void setFileSystem(dirpad::platform::FileSystem& fs) { m_fileSystem = &fs; }

    [[nodiscard]] const dirpad::navigator::DriveList& driveList() const { return m_model; }
    [[nodiscard]] const std::optional<std::string>& drive() const { return m_model.drive(); }
    [[nodiscard]] int rowHeight() const;
    // The glyph of a drive kind, its key colour already transparent.
    [[nodiscard]] static const QImage& glyph(dirpad::navigator::DriveGlyph kind);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class DirListLink;
    class RowDelegate;

    void buildList();
    void fitListWidth();
    void chooseIndex(int index);
    void showSelection();
    [[nodiscard]] bool moveByKey(int key);
    void typeAhead(const std::string& character, QKeyEvent* event);

    dirpad::navigator::DriveList m_model;
    QElapsedTimer m_clock;
    std::string m_startDirectory;
    bool m_built = false;
    bool m_showing = false; // the combo is showing the model's selection: not a user's choice
    TDirectoryListBox* m_dirList = nullptr;
    std::unique_ptr<DirListLink> m_link;
    dirpad::platform::VolumeTable* m_volumes;
    dirpad::platform::FileSystem* m_fileSystem;
};

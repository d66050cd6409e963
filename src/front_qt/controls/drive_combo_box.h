// TDriveComboBox: the machine's volumes; choosing one moves the directory list to it.
#pragma once

#include "controls/directory_list_box.h"
#include "navigator/drive_box.h"
#include "navigator/drive_list.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <memory>
#include <optional>
#include <string>

class TDriveComboBox : public QComboBox, private dirpad::navigator::DriveBoxView {
    Q_OBJECT

public:
    explicit TDriveComboBox(QWidget* parent = nullptr);
    ~TDriveComboBox() override;

    void setDirList(TDirectoryListBox* dirList);
    // Chooses a drive (a volume's mount point) and switches the directory list to it.
    void chooseDrive(const std::optional<std::string>& drive);

    // Where volumes come from; tests replace it before the combo is first shown.
    void setVolumeTable(dirpad::platform::VolumeTable& table);

    [[nodiscard]] const dirpad::navigator::DriveList& driveList() const { return m_box.list(); }
    [[nodiscard]] const std::optional<std::string>& drive() const { return m_box.drive(); }
    [[nodiscard]] int rowHeight() const;
    // The glyph of a drive kind, its key colour already transparent.
    [[nodiscard]] static const QImage& glyph(dirpad::navigator::DriveGlyph kind);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class RowDelegate;

    void showEntries(const std::vector<dirpad::navigator::DriveEntry>& entries) override;
    void showSelected(std::optional<std::size_t> row) override;
    void fitListWidth();

    dirpad::navigator::DriveBox m_box;
    QElapsedTimer m_clock;
    bool m_showing = false; // the combo is showing the model's selection: not a user's choice
};

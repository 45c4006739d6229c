#pragma once

// The inner pieces of the kit's file dialog (wselectfile2 in kit.h): how the
// kit reads its filter text, its flag bits and the caller's name field, and the
// dialog itself. They stand here so that the tests can reach them one by one.

#include <QFileDialog>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string_view>

namespace kit {

// The flag bits of wselectfile2 as the kit reads them. A clear bit means the
// opposite of its name: an open dialog, a path that must exist, a working
// directory that is put back, one file and no default extension.
struct FileDialogFlags {
    bool save = false; // 1
    bool prompt = false; // 2: create prompt (open) or overwrite prompt (save)
    bool pathNeedNotExist = false; // 4
    bool leaveWorkingDirectory = false; // 8
    bool severalFiles = false; // 16: read, but one name is all the caller's field holds
    bool defaultExtension = false; // 32

    bool operator==(const FileDialogFlags&) const = default;
};

FileDialogFlags readFileDialogFlags(std::int32_t flags);

// One entry of a dialog's file-type list: its description and its patterns.
struct FileFilterEntry {
    QString description;
    QStringList patterns;

    // The entry as Qt's name filter, "description (pattern pattern)".
    QString nameFilter() const;
    bool operator==(const FileFilterEntry&) const = default;
};

// Reads a filter text such as "Data file|*.dat|" into its entries. Every "|"
// ends a description or a pattern list, the end of the text ends the last
// one, and a description left without patterns is dropped. Patterns within a
// list are separated by ";".
QList<FileFilterEntry> parseFileFilter(std::string_view filter);

// Where a dialog starts for a given name field: the folder is the text before
// the last "/" (the root for a name directly under it, the working directory
// for a name without one), the name is the rest without its trailing blanks.
struct FileDialogStart {
    QString folder;
    QString name;
};

FileDialogStart splitStartName(std::string_view filename, const QString& workingDirectory);

// Lists the folders and the files that match the patterns of the selected
// filter entry. Qt's own model also lists any file that the dialog has looked
// up by name, such as a pre-filled name that matches no pattern.
class MatchingFilesProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setPatterns(const QStringList& patterns);

    // The file system model sorts, folders first; the proxy keeps its order.
    void sort(int column, Qt::SortOrder order) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QStringList patterns_;
};

// A widget file dialog that checks a confirmed name the way the kit promises:
// it refuses a name whose folder does not exist, and asks before it accepts a
// name of a file that does not exist. It never creates a file.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* parent, const QString& title, const FileDialogFlags& flags);

    // The file-type list, its first entry selected.
    void setFilterEntries(const QList<FileFilterEntry>& entries);

    void accept() override;

private:
    FileDialogFlags flags_;
    QList<FileFilterEntry> entries_;
    MatchingFilesProxy* proxy_;
};

} // namespace kit

// The kit's file dialog: wselectfile2 shows a widget QFileDialog over the
// main window and hands the chosen name back in the caller's fixed field;
// winfodialog tells afterwards whether a name was chosen.

#include "file_dialog.h"

#include "application.h"
#include "kit.h"
#include "modal_guard.h"
#include "window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMainWindow>
#include <QMessageBox>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kit {

namespace {

    // The outcome of the most recent file dialog, as winfodialog item 4 reports it.
    std::int32_t lastFileDialogOutcome = 0;

    constexpr std::int32_t fileDialogOutcomeItem = 4;

    // The viewer's main window, which owns the dialog. Without the kit's own
    // window the dialog goes to whatever main window is up, or has no owner.
    QWidget* ownerWindow()
    {
        if (QWidget* window = mainWindow())
            return window;
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            if (qobject_cast<QMainWindow*>(w) && w->isVisible())
                return w;
        }
        return QApplication::activeWindow();
    }

    // The extension that a typed name without one receives: that of the first
    // pattern of the first entry, when it is a plain "*.ext".
    QString defaultSuffixOf(const QList<FileFilterEntry>& entries)
    {
        if (entries.isEmpty() || entries.constFirst().patterns.isEmpty())
            return {};
        const QString& pattern = entries.constFirst().patterns.constFirst();
        if (!pattern.startsWith(QLatin1String("*.")))
            return {};
        const QString suffix = pattern.mid(2);
        if (suffix.isEmpty() || suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')))
            return {};
        return suffix;
    }

    QString trimmedView(std::string_view text)
    {
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        return QFile::decodeName(QByteArray(text.data(), qsizetype(text.size())));
    }

} // namespace

FileDialogFlags readFileDialogFlags(std::int32_t flags)
{
    FileDialogFlags how;
    how.save = (flags & 1) != 0;
    how.prompt = (flags & 2) != 0;
    how.pathNeedNotExist = (flags & 4) != 0;
    how.leaveWorkingDirectory = (flags & 8) != 0;
    how.severalFiles = (flags & 16) != 0;
    how.defaultExtension = (flags & 32) != 0;
    return how;
}

QString FileFilterEntry::nameFilter() const
{
    return description + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QList<FileFilterEntry> parseFileFilter(std::string_view filter)
{
    QList<FileFilterEntry> entries;
    const QStringList pieces
        = QString::fromLocal8Bit(filter.data(), qsizetype(filter.size())).split(QLatin1Char('|'));
    // A text that ends in "|" leaves an empty last piece, which ends nothing.
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        FileFilterEntry entry;
        entry.description = pieces[i].trimmed();
        for (const QString& pattern : pieces[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!pattern.trimmed().isEmpty())
                entry.patterns.append(pattern.trimmed());
        }
        if (!entry.patterns.isEmpty())
            entries.append(entry);
    }
    return entries;
}

FileDialogStart splitStartName(std::string_view filename, const QString& workingDirectory)
{
    const QString text = trimmedView(filename);
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return { workingDirectory, text };
    const QString folder = slash == 0 ? QStringLiteral("/") : text.left(slash);
    return { QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(folder)), text.mid(slash + 1) };
}

void MatchingFilesProxy::setPatterns(const QStringList& patterns)
{
    patterns_ = patterns;
    invalidateFilter();
}

void MatchingFilesProxy::sort(int column, Qt::SortOrder order)
{
    if (sourceModel() != nullptr)
        sourceModel()->sort(column, order);
}

bool MatchingFilesProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr || patterns_.isEmpty())
        return true;
    const QModelIndex index = files->index(sourceRow, 0, sourceParent);
    return files->isDir(index) || QDir::match(patterns_, files->fileName(index));
}

FileDialog::FileDialog(QWidget* parent, const QString& title, const FileDialogFlags& flags)
    : QFileDialog(parent, title)
    , flags_(flags)
{
    setOption(QFileDialog::DontUseNativeDialog);
    // The file-type list shows the descriptions as the caller wrote them.
    setOption(QFileDialog::HideNameFilterDetails);
    setAcceptMode(flags.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Any name may be typed; accept() below decides which ones are taken.
    setFileMode(QFileDialog::AnyFile);
    // Qt asks before overwriting in a save dialog; only the prompt bit allows it to.
    setOption(QFileDialog::DontConfirmOverwrite, !(flags.save && flags.prompt));
    proxy_ = new MatchingFilesProxy(this);
    setProxyModel(proxy_);
    // The signal carries the entry as the list shows it, which is the
    // description alone.
    connect(this, &QFileDialog::filterSelected, this, [this](const QString& shown) {
        for (const FileFilterEntry& entry : std::as_const(entries_)) {
            if (entry.description == shown || entry.nameFilter() == shown) {
                proxy_->setPatterns(entry.patterns);
                return;
            }
        }
    });
}

void FileDialog::setFilterEntries(const QList<FileFilterEntry>& entries)
{
    entries_ = entries;
    if (entries.isEmpty())
        return;
    QStringList nameFilters;
    for (const FileFilterEntry& entry : entries)
        nameFilters.append(entry.nameFilter());
    setNameFilters(nameFilters);
    proxy_->setPatterns(entries.constFirst().patterns);
}

void FileDialog::accept()
{
    const QStringList files = selectedFiles();
    if (files.isEmpty()) {
        QFileDialog::accept();
        return;
    }
    const QFileInfo info(files.constFirst());
    // A folder is a move within the dialog, which Qt's own accept() makes.
    if (info.isDir()) {
        QFileDialog::accept();
        return;
    }
    if (!flags_.pathNeedNotExist && !info.absoluteDir().exists()) {
        QMessageBox::warning(this, windowTitle(),
            QStringLiteral("%1\nThe folder does not exist.\nCheck the path and try again.")
                .arg(info.absoluteFilePath()));
        return;
    }
    if (!flags_.save && flags_.prompt && !info.exists()) {
        const auto answer = QMessageBox::question(this, windowTitle(),
            QStringLiteral("%1\nThis file does not exist.\nCreate the file?").arg(info.fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer != QMessageBox::Yes)
            return;
    }
    QFileDialog::accept();
}

} // namespace kit

std::int32_t wselectfile2(
    std::string_view filter, const std::int32_t& flags, std::span<char> filename, std::string_view title)
{
    kit::ensureApplication();
    const kit::FileDialogFlags how = kit::readFileDialogFlags(flags);
    kit::lastFileDialogOutcome = 0;

    // Whatever the dialog or the code around it does to the working
    // directory, the caller finds it as it was, unless bit 8 says otherwise.
    std::error_code cwdError;
    const std::filesystem::path workingDirectory = std::filesystem::current_path(cwdError);

    QString chosen;
    {
        kit::ModalGuard guard;
        QWidget* owner = kit::ownerWindow();
        kit::FileDialog dialog(owner, QString::fromLocal8Bit(title.data(), qsizetype(title.size())), how);

        const QList<kit::FileFilterEntry> entries = kit::parseFileFilter(filter);
        dialog.setFilterEntries(entries);
        if (how.defaultExtension)
            dialog.setDefaultSuffix(kit::defaultSuffixOf(entries));

        const std::string_view current(filename.data(), filename.size());
        kit::FileDialogStart start = kit::splitStartName(current, QDir::currentPath());
        if (!QFileInfo(start.folder).isDir())
            start.folder = QDir::currentPath();
        dialog.setDirectory(start.folder);
        if (!start.name.isEmpty())
            dialog.selectFile(start.name);

        if (dialog.exec() == QDialog::Accepted) {
            const QStringList files = dialog.selectedFiles();
            if (!files.isEmpty())
                chosen = files.constFirst();
        }
        if (owner)
            owner->activateWindow();
    }

    if (!how.leaveWorkingDirectory && !cwdError) {
        std::error_code ignored;
        std::filesystem::current_path(workingDirectory, ignored);
    }

    if (chosen.isEmpty())
        return 0;
    // The caller's field holds the name and room for the terminating NUL
    // that the dialog's name buffer has always kept; a longer path fails the
    // dialog, which leaves the field as it was.
    const QByteArray path = QFile::encodeName(chosen);
    if (filename.empty() || std::size_t(path.size()) > filename.size() - 1)
        return 0;
    std::copy(path.begin(), path.end(), filename.begin());
    std::fill(filename.begin() + path.size(), filename.end(), ' ');
    kit::lastFileDialogOutcome = 1;
    return 1;
}

std::int32_t winfodialog(const std::int32_t& item)
{
    if (item == kit::fileDialogOutcomeItem)
        return kit::lastFileDialogOutcome;
    return 0;
}

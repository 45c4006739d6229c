// The kit's file dialog driven as a user would: the dialog runs in its own
// modal loop inside wselectfile2, and a script of steps, polled from that
// loop, looks at whichever dialog or box is on top and acts on it.

#include "file_dialog.h"
#include "kit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Failures show texts, not their bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

namespace fs = std::filesystem;

using kit::FileDialogFlags;
using kit::FileFilterEntry;

// ---------------------------------------------------------------------------
// How the kit reads its arguments.

struct FlagsRow {
    const char* name;
    std::int32_t flags;
    FileDialogFlags expected;
};

class ReadFlags : public testing::TestWithParam<FlagsRow> { };

// Compares the whole structure, so a bit that also switched on a neighbouring option would fail
// its row.
TEST_P(ReadFlags, GivesTheDialogThatTheBitsAskFor)
{
    EXPECT_EQ(kit::readFileDialogFlags(GetParam().flags), GetParam().expected);
}

// Each of the six bits is tried alone and then all together, 1 + 2 + 4 + 8 + 16 + 32 = 63. The
// last row sets 64 as well as 2 and must read the same as 2 alone.
INSTANTIATE_TEST_SUITE_P(Rows, ReadFlags,
    testing::Values(FlagsRow { "none", 0, {} }, FlagsRow { "openWithCreatePrompt", 2, { .prompt = true } },
        FlagsRow { "save", 1, { .save = true } },
        FlagsRow { "pathNeedNotExist", 4, { .pathNeedNotExist = true } },
        FlagsRow { "leaveWorkingDirectory", 8, { .leaveWorkingDirectory = true } },
        FlagsRow { "severalFiles", 16, { .severalFiles = true } },
        FlagsRow { "defaultExtension", 32, { .defaultExtension = true } },
        FlagsRow { "all", 63, { true, true, true, true, true, true } },
        FlagsRow { "higherBitsIgnored", 64 | 2, { .prompt = true } }),
    [](const auto& info) { return std::string(info.param.name); });

struct FilterRow {
    const char* name;
    const char* text;
    QList<FileFilterEntry> expected;
};

class ParseFilter : public testing::TestWithParam<FilterRow> { };

TEST_P(ParseFilter, PairsDescriptionsWithPatterns)
{
    EXPECT_EQ(kit::parseFileFilter(GetParam().text), GetParam().expected);
}

// Bars divide the text into alternating descriptions and pattern lists, and semicolons divide the
// patterns of one list. A description needs a pattern list to become an entry: "Other|" has none
// and is dropped, and so are the blanks after the last bar, which a padded text would carry.
INSTANTIATE_TEST_SUITE_P(Rows, ParseFilter,
    testing::Values(FilterRow { "onePair", "Data file|*.dat|", { { "Data file", { "*.dat" } } } },
        FilterRow { "twoPairs", "Data file|*.dat|All files|*.*|",
            { { "Data file", { "*.dat" } }, { "All files", { "*.*" } } } },
        FilterRow { "severalPatterns", "Text|*.txt;*.lst|", { { "Text", { "*.txt", "*.lst" } } } },
        FilterRow { "lastPairEndsAtEndOfText", "Data file|*.dat", { { "Data file", { "*.dat" } } } },
        FilterRow { "trailingBlanksEndNothing", "Data file|*.dat|   ", { { "Data file", { "*.dat" } } } },
        FilterRow {
            "descriptionWithoutPatternDropped", "Data file|*.dat|Other|", { { "Data file", { "*.dat" } } } },
        FilterRow { "empty", "", {} }),
    [](const auto& info) { return std::string(info.param.name); });

// Qt separates the patterns of one filter by blanks, not by the semicolons of the kit's own filter
// text.
TEST(FilterEntry, ReadsAsQtNameFilter)
{
    EXPECT_EQ(FileFilterEntry({ "Data file", { "*.dat" } }).nameFilter(), QString("Data file (*.dat)"));
    EXPECT_EQ(FileFilterEntry({ "Text", { "*.txt", "*.lst" } }).nameFilter(), QString("Text (*.txt *.lst)"));
}

struct StartRow {
    const char* name;
    const char* filename;
    const char* folder;
    const char* rest;
};

class SplitStart : public testing::TestWithParam<StartRow> { };

TEST_P(SplitStart, TakesTheFolderBeforeTheLastSlash)
{
    // Pads the name to a field of 255 characters, so every row also checks that trailing blanks
    // are cut off. Leading blanks are part of the name and stay, and a field of nothing but blanks
    // gives an empty name.
    std::string field = GetParam().filename;
    field.resize(255, ' ');
    const kit::FileDialogStart start = kit::splitStartName(field, "/home/user/work");
    EXPECT_EQ(start.folder, QString(GetParam().folder));
    EXPECT_EQ(start.name, QString(GetParam().rest));
}

// The folder loses its closing slash except at the root, where "/" is all there is. A relative
// folder is joined to the working directory passed in: "flows" becomes "/home/user/work/flows".
INSTANTIATE_TEST_SUITE_P(Rows, SplitStart,
    testing::Values(StartRow { "nameOnly", "hovdata.txt", "/home/user/work", "hovdata.txt" },
        StartRow { "fullPath", "/data/flows/river.dat", "/data/flows", "river.dat" },
        StartRow { "rootFolder", "/river.dat", "/", "river.dat" },
        StartRow { "relativeFolder", "flows/river.dat", "/home/user/work/flows", "river.dat" },
        StartRow { "folderWithoutName", "/data/flows/", "/data/flows", "" },
        StartRow { "leadingBlanksStay", "  river.dat", "/home/user/work", "  river.dat" },
        StartRow { "blank", "", "/home/user/work", "" }),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The dialog itself.

// Runs one step after another from the event loop of whatever modal dialog
// is up. A step returns false while what it waits for is not there yet. Every
// action that may open a dialog or box of its own is queued, so that a step
// never blocks the poller inside a nested modal loop.
class ModalScript {
public:
    using Step = std::function<bool()>;

    // Construct the script before the call that opens the dialog: that call blocks until the
    // dialog closes, and the timer started here fires from the dialog's own event loop. The
    // deadline counts from construction and covers the whole script, not each step.
    explicit ModalScript(std::vector<Step> steps)
        : steps_(std::move(steps))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(10);
        deadline_.start();
    }

    bool finished() const { return next_ == steps_.size(); }

private:
    // Past the deadline, whatever is still up is closed, so that a dialog
    // that ignores the script fails the test instead of hanging it.
    void poll()
    {
        // Tested before any step, so it also ends a dialog that stays up after the script has run
        // out. Ten seconds are allowed in all.
        if (deadline_.elapsed() > 10000) {
            ADD_FAILURE() << "the dialog was still up after step " << next_ << " of " << steps_.size();
            timer_.stop();
            // Close whatever is up, so that the code under test returns.
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget* w : windows) {
                // Message boxes are dialogs too, so a box standing over the file dialog is
                // rejected along with it.
                if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                    dialog->reject();
            }
            return;
        }
        // The test for the end comes first, as it keeps the index inside the vector. One tick runs
        // at most one step and then returns to the event loop, where the clicks that the step
        // queued are carried out.
        if (!finished() && steps_[next_]())
            ++next_;
    }

    std::vector<Step> steps_;
    // The step to try next; it moves on only when that step returns true, so a waiting step is
    // tried again at every tick.
    std::size_t next_ = 0;
    QTimer timer_;
    QElapsedTimer deadline_;
};

// Runs the action from whichever event loop is turning next, which may be a nested one. Whatever
// the action captures must still exist by then.
void later(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

// Only the topmost modal widget counts. While a message box stands over the file dialog this gives
// nullptr, so a step meant for the dialog waits until the box is gone.
QFileDialog* fileDialogOnTop()
{
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

QMessageBox* boxOnTop()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible() ? box : nullptr;
}

// Waits for the file dialog and then runs the action exactly once, as the true result moves the
// script on. The action itself cannot ask for another try; a step that has to must be written out
// as a function returning bool.
ModalScript::Step onDialog(std::function<void(QFileDialog*)> action)
{
    return [action] {
        QFileDialog* dialog = fileDialogOnTop();
        if (!dialog)
            return false;
        action(dialog);
        return true;
    };
}

ModalScript::Step onBox(std::function<void(QMessageBox*)> action)
{
    return [action] {
        QMessageBox* box = boxOnTop();
        if (!box)
            return false;
        action(box);
        return true;
    };
}

// Finds the field by the object name that Qt's own widget dialog gives it. The lookups of the
// button box, the list and the type combo rest on such names too, so they work only while the
// dialog is not the platform's native one.
QLineEdit* nameField(QFileDialog* dialog) { return dialog->findChild<QLineEdit*>("fileNameEdit"); }

QPushButton* dialogButton(QFileDialog* dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox*>("buttonBox")->button(which);
}

// Types a name into the name field, as a user does with the focus in it,
// and confirms it with the Open button.
ModalScript::Step typeAndOpen(QString name)
{
    return [name] {
        QFileDialog* dialog = fileDialogOnTop();
        if (!dialog)
            return false;
        QLineEdit* field = nameField(dialog);
        // Focus arrives only after the event loop has handled the activation, so the step asks for
        // it, reports itself unfinished and looks again at the next tick.
        if (!field->hasFocus()) {
            dialog->activateWindow();
            field->setFocus();
            return false;
        }
        // Typed over the selected text, as a user replaces a pre-filled name.
        field->selectAll();
        QTest::keyClicks(field, name);
        QPushButton* open = dialogButton(dialog, QDialogButtonBox::Open);
        // A click on a disabled button does nothing, so without this check the cause would show
        // only as a script that runs into its deadline.
        EXPECT_TRUE(open->isEnabled()) << "Open is disabled for " << name.toStdString();
        later([open] { open->click(); });
        return true;
    };
}

// Confirms the name that the dialog was opened with, leaving the field untouched.
ModalScript::Step openAsIs()
{
    return onDialog([](QFileDialog* dialog) {
        QPushButton* open = dialogButton(dialog, QDialogButtonBox::Open);
        later([open] { open->click(); });
    });
}

ModalScript::Step cancel()
{
    return onDialog([](QFileDialog* dialog) {
        QPushButton* button = dialogButton(dialog, QDialogButtonBox::Cancel);
        later([button] { button->click(); });
    });
}

// Copies the text of the box before the click is queued, as the box may be gone once it has been
// answered. A text pointer that is given must outlive the run of the script.
ModalScript::Step answer(QMessageBox::StandardButton which, QString* text = nullptr)
{
    return onBox([which, text](QMessageBox* box) {
        if (text)
            *text = box->text();
        // The assertion leaves only this lambda, so the step still counts as done when the button
        // is missing. The box is then not answered and stays up until the deadline closes it.
        QAbstractButton* button = box->button(which);
        ASSERT_NE(button, nullptr);
        later([button] { button->click(); });
    });
}

// Gives the name field at its full 255 characters, blank at the end. Comparing a result with a
// padded text therefore checks the length and the trailing blanks as well as the path.
std::string padded(std::string text)
{
    text.resize(255, ' ');
    return text;
}

// Creates an empty file, or empties one that exists; the temporary QFile closes it at the end of
// the statement. The folder must already be there.
void touch(const fs::path& file) { QFile(QString::fromStdString(file.string())).open(QIODevice::WriteOnly); }

// A working directory with a few files, the viewer's main window in front,
// and a name field as the viewer holds it.
class FileDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        // Saved before the directory is changed below, so that TearDown can go back to it.
        startDirectory = fs::current_path();
        work = fs::path(scratch.path().toStdString()) / "work";
        fs::create_directories(work / "sub");
        fs::create_directories(work / "elsewhere");
        for (const char* name : { "hovdata.txt", "a.dat", "b.txt", "sub/c.dat", "sub/d" })
            touch(work / name);
        // Names without a folder in these tests resolve against the work folder, and the checks of
        // the working directory compare with it.
        fs::current_path(work);
        owner.resize(300, 300);
        // The window must be on the screen before a dialog is opened, since the tests expect the
        // dialog to be its child.
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        filename = padded("hovdata.txt");
    }

    // Leaves the scratch folder before the QTemporaryDir member removes it, so that the process
    // does not stand in a deleted directory for the next test.
    void TearDown() override { fs::current_path(startDirectory); }

    // A text in which a leading "@" stands for the work folder.
    std::string inWork(const std::string& text) const
    {
        // With the work folder at /tmp/x/work, "@/sub" becomes "/tmp/x/work/sub", while
        // "/river.dat" and "sub/c.dat" pass through unchanged.
        return text.starts_with('@') ? work.string() + text.substr(1) : text;
    }

    // Drives one complete dialog and gives back its result. The member filename is both the
    // starting name and the place where a chosen path arrives, so a test sets it before the call
    // and reads it after. The default flags, 2, make the dialog ask before it accepts a name that
    // does not exist.
    std::int32_t run(std::vector<ModalScript::Step> steps, std::int32_t flags = 2,
        std::string_view filter = "Data file|*.dat|")
    {
        ModalScript script(std::move(steps));
        const std::int32_t result = wselectfile2(filter, flags, filename, "Load Data");
        // Catches a dialog that closed too early, when the expectations inside the remaining steps
        // would silently never run.
        EXPECT_TRUE(script.finished()) << "the dialog closed before the script had run";
        return result;
    }

    // A dialog that closes with a name chosen, so that a test can show that
    // a later outcome replaces it.
    void chooseOnce()
    {
        ASSERT_EQ(run({ openAsIs() }), 1);
        ASSERT_EQ(winfodialog(4), 1);
        // The chosen full path has replaced the name by now; the short one is put back so that the
        // next dialog starts as in SetUp.
        filename = padded("hovdata.txt");
    }

    QTemporaryDir scratch;
    fs::path startDirectory;
    fs::path work;
    QMainWindow owner;
    std::string filename;
};

TEST_F(FileDialogTest, IsAModalOpenDialogOwnedByTheMainWindowAndTitledByTheCaller)
{
    bool checked = false;
    run({ onDialog([&](QFileDialog* dialog) {
             EXPECT_EQ(dialog->windowTitle(), QString("Load Data"));
             EXPECT_EQ(dialog->parentWidget(), &owner);
             EXPECT_TRUE(dialog->isModal());
             EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
             EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
             // Flag 32 is not among the default flags, so no extension may be set.
             EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
             checked = true;
         }),
        cancel() });
    // The expectations above sit in a step, and this shows that the step did run.
    EXPECT_TRUE(checked);
}

// The names the dialog lists once the folder has been read, in its order.
std::optional<QStringList> listedNames(QFileDialog* dialog, int atLeast)
{
    // Reads the model below the root index of the view, so the names come out filtered and sorted
    // as the dialog shows them. The result is empty while fewer than atLeast rows are there, which
    // lets a step call this again until the folder has been read.
    auto* view = dialog->findChild<QListView*>("listView");
    QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    // The model fills in the folder's entries from a thread of its own.
    if (model->rowCount(root) < atLeast)
        return std::nullopt;
    QStringList names;
    for (int row = 0; row < model->rowCount(root); ++row)
        names.append(model->index(row, 0, root).data().toString());
    return names;
}

TEST_F(FileDialogTest, ListsDataFilesAndFoldersUnderTheOneFilterEntry)
{
    std::optional<QStringList> listed;
    run({ [&] {
             QFileDialog* dialog = fileDialogOnTop();
             // Waits for three rows: the folders "elsewhere" and "sub" and the file "a.dat". The
             // two text files in the work folder must not be among them.
             if (!dialog || !(listed = listedNames(dialog, 3)).has_value())
                 return false;
             auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo");
             EXPECT_EQ(combo->count(), 1);
             // The combo shows the bare description, while the filter in the dialog keeps its
             // patterns.
             EXPECT_EQ(combo->currentText(), QString("Data file"));
             EXPECT_EQ(dialog->nameFilters(), QStringList { "Data file (*.dat)" });
             return true;
         },
        cancel() });
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(*listed, (QStringList { "elsewhere", "sub", "a.dat" })) << "folders first, then the data files";
}

TEST_F(FileDialogTest, ChoosingAnotherFilterEntryListsItsFiles)
{
    QStringList shown;
    std::optional<QStringList> listed;
    run({ onDialog([&](QFileDialog* dialog) {
             auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo");
             for (int i = 0; i < combo->count(); ++i)
                 shown.append(combo->itemText(i));
             // As a user picks the second entry of the list.
             combo->setCurrentIndex(1);
             // Setting the index in code does not send the signals that a user's choice sends, so
             // both forms, by index and by text, are emitted by hand.
             emit combo->activated(1);
             emit combo->textActivated(combo->itemText(1));
         }),
            [&] {
                QFileDialog* dialog = fileDialogOnTop();
                // Four rows tell the new listing from the old one: the first filter shows two
                // folders and one data file, the second the same folders and two text files.
                return dialog && (listed = listedNames(dialog, 4)).has_value();
            },
            cancel() },
        2, "Data file|*.dat|Text|*.txt|");
    EXPECT_EQ(shown, (QStringList { "Data file", "Text" }));
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(*listed, (QStringList { "elsewhere", "sub", "b.txt", "hovdata.txt" }));
}

struct StartFolderRow {
    const char* name;
    std::string filename; // "@" stands for the work folder
    std::string folder;
    const char* shownName;
};

class StartFolder : public FileDialogTest, public testing::WithParamInterface<StartFolderRow> { };

TEST_P(StartFolder, ShowsTheFolderOfTheNameAndPrefillsTheRest)
{
    const StartFolderRow& row = GetParam();
    // Expands "@" only now, as the scratch folder has a different path on every run and is not
    // known when the rows are built.
    filename = padded(inWork(row.filename));
    QString shownFolder;
    QString shownName;
    run({ onDialog([&](QFileDialog* dialog) {
             shownFolder = dialog->directory().absolutePath();
             shownName = nameField(dialog)->text();
         }),
        cancel() });
    EXPECT_EQ(shownFolder.toStdString(), inWork(row.folder));
    EXPECT_EQ(shownName, QString(row.shownName));
}

// A folder that does not exist gives way to the working directory, but the name after its last
// slash is still offered.
INSTANTIATE_TEST_SUITE_P(Rows, StartFolder,
    testing::Values(StartFolderRow { "nameOnly", "hovdata.txt", "@", "hovdata.txt" },
        StartFolderRow { "fullPath", "@/sub/c.dat", "@/sub", "c.dat" },
        StartFolderRow { "relativeFolder", "sub/c.dat", "@/sub", "c.dat" },
        StartFolderRow { "rootFolder", "/river.dat", "/", "river.dat" },
        StartFolderRow { "missingFolderFallsBack", "/no/such/folder/river.dat", "@", "river.dat" }),
    [](const auto& info) { return std::string(info.param.name); });

// The short name goes in and the full path comes out, still padded. The file "hovdata.txt" does
// not match the *.dat filter, so the filter limits what is listed and not what can be opened.
TEST_F(FileDialogTest, FirstOpenConfirmedAtOnceGivesTheFullPath)
{
    EXPECT_EQ(run({ openAsIs() }), 1);
    EXPECT_EQ(winfodialog(4), 1);
    EXPECT_EQ(filename, padded((work / "hovdata.txt").string()));
    EXPECT_EQ(fs::current_path(), work);
}

struct CloseRow {
    const char* name;
    std::function<void(QFileDialog*)> close;
};

class NotChosen : public FileDialogTest, public testing::WithParamInterface<CloseRow> { };

TEST_P(NotChosen, LeavesTheNameAndGivesZero)
{
    // Leaves item 4 at 1 beforehand, so the 0 expected below must come from the dialog that was
    // closed without a choice.
    chooseOnce();
    const std::string before = filename;
    const auto close = GetParam().close;
    EXPECT_EQ(
        run({ onDialog([close](QFileDialog* dialog) { later([dialog, close] { close(dialog); }); }) }), 0);
    EXPECT_EQ(winfodialog(4), 0);
    EXPECT_EQ(filename, before);
    EXPECT_EQ(fs::current_path(), work);
}

// The button, the Escape key and closing the window are three separate ways out, and all of them
// must count as not choosing.
INSTANTIATE_TEST_SUITE_P(Rows, NotChosen,
    testing::Values(
        CloseRow { "cancelButton",
            [](QFileDialog* d) {
                d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
            } },
        CloseRow { "escape", [](QFileDialog* d) { QTest::keyClick(nameField(d), Qt::Key_Escape); } },
        CloseRow { "closeBox", [](QFileDialog* d) { d->close(); } }),
    [](const auto& info) { return std::string(info.param.name); });

struct TypedRow {
    const char* name;
    std::string start; // the name field before the dialog, relative to the work folder
    const char* typed;
    std::string chosen; // relative to the work folder
};

class TypedName : public FileDialogTest, public testing::WithParamInterface<TypedRow> { };

TEST_P(TypedName, IsTakenRelativeToTheFolderShown)
{
    // The folder part of the starting name decides which folder the dialog shows, and so what the
    // typed name is relative to.
    filename = padded((work / GetParam().start).string());
    EXPECT_EQ(run({ typeAndOpen(GetParam().typed) }), 1);
    EXPECT_EQ(filename, padded((work / GetParam().chosen).string()));
}

// Every file named here exists from SetUp, so the question about creating a file does not come up.
// In the last row the dialog shows "sub", and "../a.dat" must come back as the plain path of
// "a.dat" in the work folder, without the two dots. Without flag 32, "d" stays "d".
INSTANTIATE_TEST_SUITE_P(Rows, TypedName,
    testing::Values(TypedRow { "intoSubfolder", "hovdata.txt", "sub/c.dat", "sub/c.dat" },
        TypedRow { "inFolderShown", "sub/c.dat", "c.dat", "sub/c.dat" },
        TypedRow { "withoutExtensionAsTyped", "sub/c.dat", "d", "sub/d" },
        TypedRow { "listedNameNotMatchingFilter", "a.dat", "b.txt", "b.txt" },
        TypedRow { "upOneFolder", "sub/c.dat", "../a.dat", "a.dat" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileDialogTest, NameInMissingFolderIsRefusedAndTheDialogStaysOpen)
{
    const std::string before = filename;
    QString warning;
    // The two pointers are compared after the run: the same address before and after the warning
    // shows that the dialog stayed open rather than being opened anew.
    QFileDialog* first = nullptr;
    QFileDialog* after = nullptr;
    EXPECT_EQ(
        run({ onDialog([&](QFileDialog* d) { first = d; }), typeAndOpen("nosuch/x.dat"),
            answer(QMessageBox::Ok, &warning), onDialog([&](QFileDialog* d) { after = d; }), cancel() }),
        0);
    EXPECT_TRUE(warning.contains(QString::fromStdString((work / "nosuch/x.dat").string())))
        << warning.toStdString();
    EXPECT_TRUE(warning.contains("does not exist"));
    EXPECT_EQ(after, first);
    EXPECT_EQ(filename, before);
    // Refusing the name must not create the folder either.
    EXPECT_FALSE(fs::exists(work / "nosuch"));
}

// Flag 2, the default of run, brings the question. No returns to the same dialog, where the name
// is typed again, and Yes accepts it. The dialog only hands back the name, so the file must still
// be absent at the end.
TEST_F(FileDialogTest, NewNameAsksNoKeepsTheDialogOpenYesReturnsItWithoutCreatingIt)
{
    QString question;
    QFileDialog* first = nullptr;
    QFileDialog* after = nullptr;
    EXPECT_EQ(run({ onDialog([&](QFileDialog* d) { first = d; }), typeAndOpen("new.dat"),
                  answer(QMessageBox::No, &question), onDialog([&](QFileDialog* d) { after = d; }),
                  typeAndOpen("new.dat"), answer(QMessageBox::Yes) }),
        1);
    EXPECT_TRUE(question.contains("new.dat")) << question.toStdString();
    EXPECT_TRUE(question.contains("Create the file?"));
    EXPECT_EQ(after, first);
    EXPECT_EQ(winfodialog(4), 1);
    EXPECT_EQ(filename, padded((work / "new.dat").string()));
    EXPECT_FALSE(fs::exists(work / "new.dat"));
}

// A file whose full path has exactly `length` characters, under nested folders.
fs::path fileWithPathLength(const fs::path& base, std::size_t length)
{
    fs::path folder = base;
    const std::string leaf = "p.dat";
    // Adds one folder per pass until the path with its slash and leaf has the wanted length. With
    // a base of 40 characters and a length of 254, 208 are missing at first; names of 100, 100 and
    // 5, each with a slash, bring the folder to 141, 242 and 248, and "/p.dat" adds the last 6.
    while (folder.string().size() + 1 + leaf.size() < length) {
        const std::size_t room = length - (folder.string().size() + 1 + leaf.size());
        // Each folder adds its name and one slash; a folder name of one
        // character is the least that can be added, so leave room for it.
        std::size_t add = std::min<std::size_t>(room - 1, 100);
        // A rest of one character could not be filled, since the next folder needs a slash and a
        // name. With 102 missing, a name of 100 would leave 1; shortened to 99 it leaves 2, which
        // is a slash and one letter.
        if (room - 1 - add == 1)
            --add;
        if (add == 0)
            add = room - 1;
        folder /= std::string(add, 'n');
    }
    fs::create_directories(folder);
    const fs::path file = folder / leaf;
    touch(file);
    return file;
}

struct LengthRow {
    const char* name;
    std::size_t length;
    bool chosen;
};

class LongPath : public FileDialogTest, public testing::WithParamInterface<LengthRow> { };

TEST_P(LongPath, LongerThanTheFieldLessOneFailsTheDialog)
{
    const fs::path file = fileWithPathLength(work / "deep", GetParam().length);
    // The rows lie one character apart, so a path built to the wrong length would test the wrong
    // side of the limit.
    ASSERT_EQ(file.string().size(), GetParam().length);
    chooseOnce();
    const std::string before = filename;
    // The file exists in every row, so its length alone decides. A path that is too long ends the
    // dialog with 0, like a cancelled one, and leaves the name field as it was instead of storing
    // a cut path.
    EXPECT_EQ(run({ typeAndOpen(QString::fromStdString(file.string())) }), GetParam().chosen ? 1 : 0);
    EXPECT_EQ(winfodialog(4), GetParam().chosen ? 1 : 0);
    EXPECT_EQ(filename, GetParam().chosen ? padded(file.string()) : before);
    EXPECT_EQ(fs::current_path(), work);
}

// 254 is the longest path taken, one less than the field holds; 255 would fill the field
// completely and already fails.
INSTANTIATE_TEST_SUITE_P(Rows, LongPath,
    testing::Values(LengthRow { "fits254", 254, true }, LengthRow { "fails255", 255, false },
        LengthRow { "fails300", 300, false }),
    [](const auto& info) { return std::string(info.param.name); });

struct WorkingDirectoryRow {
    const char* name;
    std::int32_t flags;
    bool choose;
    bool putBack;
};

class WorkingDirectory : public FileDialogTest, public testing::WithParamInterface<WorkingDirectoryRow> { };

// Something inside the dialog's modal loop moves the working directory; the
// kit puts it back unless bit 8 tells it to leave it.
TEST_P(WorkingDirectory, IsPutBackWhateverTheOutcome)
{
    const WorkingDirectoryRow& row = GetParam();
    const fs::path moved = work / "elsewhere";
    // The first step changes the directory while the dialog is up, and only then is the dialog
    // confirmed or cancelled, so both outcomes start from a moved directory.
    run({ onDialog([&](QFileDialog*) { fs::current_path(moved); }), row.choose ? openAsIs() : cancel() },
        row.flags);
    EXPECT_EQ(fs::current_path(), row.putBack ? work : moved);
}

INSTANTIATE_TEST_SUITE_P(Rows, WorkingDirectory,
    testing::Values(WorkingDirectoryRow { "chosen", 2, true, true },
        WorkingDirectoryRow { "cancelled", 2, false, true },
        WorkingDirectoryRow { "leftWhenBit8", 2 | 8, true, false }),
    [](const auto& info) { return std::string(info.param.name); });

// Both "d" and "d.dat" exist in the folder, so the path that comes back shows whether the
// extension was added, and no question about a new file interrupts the script. The same typing
// without flag 32 gives "sub/d" in the rows of TypedName.
TEST_F(FileDialogTest, DefaultExtensionOnlyWhenBit32IsSet)
{
    touch(work / "sub/d.dat");
    filename = padded((work / "sub/c.dat").string());
    EXPECT_EQ(run({ typeAndOpen("d") }, 2 | 32), 1);
    EXPECT_EQ(filename, padded((work / "sub/d.dat").string()));
}

// The dialog before has succeeded, so the zeros for items 3 and 5 belong to those items and do not
// stem from a failed dialog.
TEST_F(FileDialogTest, OnlyItemFourTellsTheOutcome)
{
    chooseOnce();
    EXPECT_EQ(winfodialog(4), 1);
    EXPECT_EQ(winfodialog(3), 0);
    EXPECT_EQ(winfodialog(5), 0);
}

} // namespace

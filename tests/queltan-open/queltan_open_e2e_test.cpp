// The "&Open" command of queltan as a user meets it: a real window on a
// virtual X display with openbox, the file dialog driven with xdotool, and
// the picture read back from screenshots of the desktop.

#include "desktop.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using namespace e2e;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string dialogTitle = "Load Data";

struct Point {
    float x, y;
};

// The points of the fixture's files, as far as the tests look at them.
const std::vector<Point> workedExample { { 2, 1.5f }, { 8, 4.5f }, { 14, 9 }, { 29, 3.5f }, { 45, 2 } };
const std::vector<Point> fewerPoints { { 5, 1 }, { 20, 9 }, { 40, 5 } };
const std::vector<Point> secondFile { { 10, 8 }, { 30, 8.5f } };
const std::vector<Point> noExtension { { 15, 3 }, { 25, 6.5f } };
const std::vector<Point> inSubfolder { { 12, 6 }, { 33, 7.5f } };
const std::vector<Point> outside { { 22, 4 }, { 44, 9.5f } };
const std::vector<Point> deepFile { { 7, 9.5f }, { 48, 0.5f } };

// The columns of the x ticks of the fixture's range (every 5 units up to 50).
const int xTicks[] = { 41, 83, 124, 166, 208, 249, 291, 333, 374, 416, 458 };

// Every visible window whose title is exactly `title`.
std::vector<windowid> windowsTitled(const std::string& title)
{
    std::vector<windowid> found;
    const CommandResult ids = run("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
    std::istringstream in(ids.output);
    windowid id;
    while (in >> id) {
        if (run("xdotool getwindowname " + std::to_string(id)).output == title + "\n")
            found.push_back(id);
    }
    return found;
}

class QueltanOpen : public testing::Test {
protected:
    void SetUp() override
    {
        folder = fixtureCopy("open-choices");
        draws.emplace(folder / "ranges.txt");
        viewer.emplace(folder);
        std::optional<windowid> found;
        ASSERT_TRUE(pollUntil([&] { return (found = findWindow("QUELTAN")).has_value(); }, 10s))
            << "no window titled QUELTAN; stderr: " << viewer->errors();
        window = *found;
        const std::optional<WindowLook> look = settledLook(window);
        ASSERT_TRUE(look) << "no menu bar above a white client area";
        menuHeight = look->menuHeight;
        area = look->placement.area.adjusted(0, menuHeight, 0, 0);
        ASSERT_EQ(area.size(), QSize(500, 500));
        ASSERT_TRUE(pollUntil([&] {
            take();
            return showsAll(workedExample, startFrame);
        })) << "the start-up graph never showed";
    }

    void TearDown() override
    {
        if (HasFailure()) {
            const fs::path shot = folder / "failure.png";
            screenshot().save(QString::fromStdString(shot.string()));
            std::fprintf(stderr, "screenshot of the failure: %s\n", shot.c_str());
        }
    }

    void take() { shot = screenshot(); }
    QImage picture() const { return shot.copy(area); }
    bool black(int x, int y) const { return shot.pixel(area.x() + x, area.y() + y) == qRgb(0, 0, 0); }

    bool showsVertex(const Point& p, const Frame& f) const { return black(f.column(p.x), f.row(p.y)); }
    bool showsAll(const std::vector<Point>& points, const Frame& f) const
    {
        for (const Point& p : points) {
            if (!showsVertex(p, f))
                return false;
        }
        return true;
    }
    bool showsNone(const std::vector<Point>& points, const Frame& f) const
    {
        for (const Point& p : points) {
            if (showsVertex(p, f))
                return false;
        }
        return true;
    }

    // Picks "&Open" with its key and waits for the dialog, which then has
    // the keyboard focus in its name field.
    windowid openDialog()
    {
        run("xdotool windowactivate --sync " + std::to_string(window));
        run("xdotool key alt+o");
        std::vector<windowid> dialogs;
        EXPECT_TRUE(pollUntil([&] { return (dialogs = windowsTitled(dialogTitle)).size() == 1; }, 10s))
            << "no file dialog; stderr: " << viewer->errors();
        if (dialogs.size() != 1)
            return 0;
        run("xdotool windowactivate --sync " + std::to_string(dialogs[0]));
        return dialogs[0];
    }

    // Replaces the text of the focused name field and confirms it.
    void typeName(const std::string& name)
    {
        run("xdotool key ctrl+a");
        run("xdotool type --delay 2 '" + name + "'", 30);
        run("xdotool key Return");
    }

    // The text of the focused name field, copied through the clipboard.
    std::string nameField()
    {
        QGuiApplication::clipboard()->setText("(nothing copied)");
        run("xdotool key ctrl+a ctrl+c");
        QString text;
        pollUntil([&] {
            QCoreApplication::processEvents();
            text = QGuiApplication::clipboard()->text();
            return text != "(nothing copied)";
        });
        return text.toStdString();
    }

    // The box or question that the dialog puts up over itself: the one
    // window with the dialog's title that is not the dialog.
    std::optional<windowid> boxOver(windowid dialog)
    {
        std::optional<windowid> box;
        pollUntil([&] {
            for (windowid id : windowsTitled(dialogTitle)) {
                if (id != dialog)
                    box = id;
            }
            return box.has_value();
        });
        return box;
    }

    // Once a dialog has gone, the windowing system takes a moment to show
    // what lay beneath it; a draw would leave a lasting change, which no
    // wait makes good again.
    bool showsAgain(const QImage& expected)
    {
        return pollUntil(
            [&] {
                take();
                return picture() == expected;
            },
            3s);
    }

    bool dialogClosed()
    {
        return pollUntil([&] { return windowsTitled(dialogTitle).empty(); }, 10s);
    }

    // Events reach the viewer in order, and a repaint that a dialog left
    // behind would come before the next menu choice. So once a second dialog
    // has come up and gone again, the viewer has answered whatever the first
    // one left, and the picture shows it.
    void passAnyLeftoverEvent()
    {
        const windowid dialog = openDialog();
        ASSERT_NE(dialog, 0u);
        run("xdotool key Escape");
        ASSERT_TRUE(dialogClosed());
    }

    void writeFile(const fs::path& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }

    fs::path folder;
    std::optional<OpenCounter> draws;
    std::optional<Viewer> viewer;
    windowid window = 0;
    int menuHeight = 0;
    QRect area;
    QImage shot;
    const Frame startFrame { 50, 0, 10, 500, 500 };
};

TEST_F(QueltanOpen, FirstOpenConfirmedAtOnceRedrawsTheSameGraphAndTheNextStartsInItsFolder)
{
    const QImage before = picture();

    windowid dialog = openDialog();
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(nameField(), "hovdata.txt");
    run("xdotool key Return");
    ASSERT_TRUE(dialogClosed());
    passAnyLeftoverEvent();
    EXPECT_TRUE(showsAgain(before)) << "the same graph drawn over itself";

    // A file of a subfolder, then an Open that starts in that folder: its
    // name alone, confirmed at once, is found there.
    dialog = openDialog();
    ASSERT_NE(dialog, 0u);
    typeName("sub/in-subfolder.dat");
    ASSERT_TRUE(dialogClosed());
    ASSERT_TRUE(pollUntil([&] {
        take();
        return showsAll(inSubfolder, startFrame);
    }));
    const QImage withSubfolderFile = picture();

    dialog = openDialog();
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(nameField(), "in-subfolder.dat");
    run("xdotool key Return");
    ASSERT_TRUE(dialogClosed()) << "the name was not found in the folder of the file chosen last";
    passAnyLeftoverEvent();
    EXPECT_TRUE(showsAgain(withSubfolderFile));
    EXPECT_TRUE(viewer->running());
}

TEST_F(QueltanOpen, FewerPointsLeaveTheOldPolylineUntilAResize)
{
    ASSERT_NE(openDialog(), 0u);
    typeName("fewer-points.dat");
    ASSERT_TRUE(dialogClosed());
    ASSERT_TRUE(pollUntil([&] {
        take();
        return showsAll(fewerPoints, startFrame);
    })) << "the new polyline never showed";
    EXPECT_TRUE(showsAll(workedExample, startFrame))
        << "the old polyline, also past the new last point, stays";

    const int w = 600, h = 400;
    run("xdotool windowsize " + std::to_string(window) + " " + std::to_string(w) + " "
        + std::to_string(h + menuHeight));
    const Frame resized(50, 0, 10, w, h);
    ASSERT_TRUE(pollUntil([&] {
        const auto placement = placementOf(window);
        if (!placement || placement->area.size() != QSize(w, h + menuHeight))
            return false;
        area = placement->area.adjusted(0, menuHeight, 0, 0);
        take();
        return showsAll(fewerPoints, resized);
    })) << "the new polyline was not drawn after the resize";
    EXPECT_TRUE(showsNone(workedExample, resized)) << "only the new polyline after a resize";
}

TEST_F(QueltanOpen, TwoOpensInARowShowThreePolylines)
{
    ASSERT_NE(openDialog(), 0u);
    typeName("fewer-points.dat");
    ASSERT_TRUE(dialogClosed());
    ASSERT_NE(openDialog(), 0u);
    typeName("second-file.dat");
    ASSERT_TRUE(dialogClosed());
    ASSERT_TRUE(pollUntil([&] {
        take();
        return showsAll(secondFile, startFrame);
    }));
    EXPECT_TRUE(showsAll(fewerPoints, startFrame));
    EXPECT_TRUE(showsAll(workedExample, startFrame));
}

// Each way of leaving the dialog without a name changes nothing: the range
// file is changed while the dialog is up, so any draw would show its extent.
struct WayOut {
    const char* name;
    void (*leave)(windowid dialog);
};

void PrintTo(const WayOut& way, std::ostream* os) { *os << way.name; }

class NotChosen : public QueltanOpen, public testing::WithParamInterface<WayOut> { };

TEST_P(NotChosen, ChangesNothing)
{
    const QImage before = picture();
    ASSERT_TRUE(draws->watching());
    ASSERT_EQ(draws->settled(), 1) << "the start-up draw";
    const windowid dialog = openDialog();
    ASSERT_NE(dialog, 0u);
    writeFile(folder / "ranges.txt", "Axis ranges\n30\n0\n10\n");
    const int written = draws->count();
    GetParam().leave(dialog);
    ASSERT_TRUE(dialogClosed());
    EXPECT_EQ(draws->settled(), written) << "drawn after the dialog";

    // The next Open starts from the same name, and nothing was drawn.
    ASSERT_NE(openDialog(), 0u);
    EXPECT_EQ(nameField(), "hovdata.txt");
    run("xdotool key Escape");
    ASSERT_TRUE(dialogClosed());
    EXPECT_TRUE(showsAgain(before)) << "the old extent stays on display";
    EXPECT_TRUE(viewer->running());

    // A draw left pending would come before the exit.
    run("xdotool windowactivate --sync " + std::to_string(window));
    run("xdotool key alt+x");
    EXPECT_EQ(viewer->waitForExit(), 0);
    EXPECT_EQ(draws->count(), written);
}

INSTANTIATE_TEST_SUITE_P(Ways, NotChosen,
    testing::Values(WayOut { "Escape", [](windowid) { run("xdotool key Escape"); } },
        WayOut { "CancelButton",
            [](windowid dialog) {
                // Cancel stands in the dialog's lower right corner, below Open.
                const auto placement = placementOf(dialog);
                ASSERT_TRUE(placement.has_value());
                run("xdotool mousemove --window " + std::to_string(dialog) + " "
                    + std::to_string(placement->area.width() - 45) + " "
                    + std::to_string(placement->area.height() - 25) + " click 1");
            } },
        WayOut { "CloseBox", [](windowid) { run("xdotool key alt+F4"); } }),
    [](const testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

TEST_F(QueltanOpen, MainWindowTakesNoInputWhileTheDialogIsUpAndHasTheFocusAfter)
{
    const auto placement = placementOf(window);
    ASSERT_TRUE(placement.has_value());
    const windowid dialog = openDialog();
    ASSERT_NE(dialog, 0u);

    // The close box of the main window, above the dialog.
    const QRect frame = placement->frame();
    run("xdotool mousemove " + std::to_string(frame.right() - 12) + " " + std::to_string(frame.top() + 8)
        + " click 1");
    EXPECT_EQ(windowsTitled(dialogTitle), std::vector<windowid> { dialog });

    run("xdotool windowactivate --sync " + std::to_string(dialog));
    run("xdotool key Escape");
    ASSERT_TRUE(dialogClosed());
    EXPECT_TRUE(pollUntil([&] {
        return run("xdotool getactivewindow").output == std::to_string(window) + "\n";
    })) << "the main window did not get the focus back";
    passAnyLeftoverEvent();
    EXPECT_TRUE(viewer->running()) << "a close request reached the viewer";
}

TEST_F(QueltanOpen, NameInAFolderThatDoesNotExistIsRefused)
{
    const QImage before = picture();
    const windowid dialog = openDialog();
    ASSERT_NE(dialog, 0u);
    typeName("no-such-folder/fewer-points.dat");
    const std::optional<windowid> warning = boxOver(dialog);
    ASSERT_TRUE(warning.has_value()) << "no warning";
    run("xdotool windowactivate --sync " + std::to_string(*warning));
    run("xdotool key Return");
    ASSERT_TRUE(pollUntil([&] { return windowsTitled(dialogTitle) == std::vector<windowid> { dialog }; }))
        << "the dialog did not stay open alone";

    run("xdotool windowactivate --sync " + std::to_string(dialog));
    run("xdotool key Escape");
    ASSERT_TRUE(dialogClosed());
    passAnyLeftoverEvent();
    EXPECT_TRUE(showsAgain(before));
    EXPECT_FALSE(fs::exists(folder / "no-such-folder"));
}

TEST_F(QueltanOpen, NewNameAsksNoKeepsTheDialogYesEndsAtThePointFile)
{
    const QImage before = picture();
    const windowid dialog = openDialog();
    ASSERT_NE(dialog, 0u);
    typeName("new.dat");
    std::optional<windowid> question = boxOver(dialog);
    ASSERT_TRUE(question.has_value()) << "no create question";
    run("xdotool windowactivate --sync " + std::to_string(*question));
    run("xdotool key alt+n");
    ASSERT_TRUE(pollUntil([&] { return windowsTitled(dialogTitle) == std::vector<windowid> { dialog }; }))
        << "No did not keep the dialog open";

    run("xdotool windowactivate --sync " + std::to_string(dialog));
    typeName("new.dat");
    question = boxOver(dialog);
    ASSERT_TRUE(question.has_value()) << "no create question the second time";
    run("xdotool windowactivate --sync " + std::to_string(*question));
    run("xdotool key alt+y");
    ASSERT_TRUE(dialogClosed());

    std::optional<windowid> box;
    ASSERT_TRUE(pollUntil([&] { return (box = findWindow("Error")).has_value(); }, 10s)) << viewer->errors();
    EXPECT_FALSE(fs::exists(folder / "new.dat")) << "the dialog created no file";

    // The picture from before the dialog stays beside the box.
    std::optional<Placement> boxPlacement;
    ASSERT_TRUE(pollUntil([&] { return (boxPlacement = placementOf(*box)).has_value(); }));
    take();
    const QRect boxOnClient = boxPlacement->frame().translated(-area.topLeft());
    const QImage now = picture();
    for (int y = 0; y < 500; y += 3) {
        for (int x = 0; x < 500; x += 3) {
            if (!boxOnClient.contains(x, y)) {
                ASSERT_EQ(now.pixel(x, y), before.pixel(x, y)) << "pixel " << x << "," << y;
            }
        }
    }

    const QString text = copiedText(*box);
    EXPECT_TRUE(text.contains("point file")) << text.toStdString();
    EXPECT_TRUE(text.contains("new.dat")) << text.toStdString();

    run("xdotool key Return");
    const std::optional<int> status = viewer->waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status, 0);
    EXPECT_FALSE(fs::exists(folder / "new.dat"));
}

TEST_F(QueltanOpen, FileOutsideTheWorkingDirectoryIsDrawnWithItsRangeFile)
{
    ASSERT_NE(openDialog(), 0u);
    typeName((folder / "elsewhere" / "outside.dat").string());
    ASSERT_TRUE(dialogClosed());
    ASSERT_TRUE(pollUntil([&] {
        take();
        return showsAll(outside, startFrame);
    })) << "the file was not drawn with the range of the working directory";
    // The range file beside the chosen file (x up to 30, y from -5) would
    // move the x axis up and the ticks closer together.
    const Frame elsewhereFrame(30, -5, 20, 500, 500);
    EXPECT_NE(elsewhereFrame.row(0), startFrame.row(0));
    for (int x : xTicks)
        EXPECT_TRUE(black(x, 465)) << "tick at column " << x;
    EXPECT_FALSE(black(elsewhereFrame.column(5), 465));
    EXPECT_FALSE(black(elsewhereFrame.column(5), elsewhereFrame.row(0) + 5));
}

TEST_F(QueltanOpen, FileThatIsNoPointFileEndsAtThePointFile)
{
    ASSERT_NE(openDialog(), 0u);
    typeName("not-a-point-file.dat");
    ASSERT_TRUE(dialogClosed());
    std::optional<windowid> box;
    ASSERT_TRUE(pollUntil([&] { return (box = findWindow("Error")).has_value(); }, 10s)) << viewer->errors();
    const QString text = copiedText(*box);
    EXPECT_TRUE(text.contains("point file")) << text.toStdString();
    EXPECT_TRUE(text.contains("not-a-point-file.dat")) << text.toStdString();
    run("xdotool key Return");
    const std::optional<int> status = viewer->waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status, 0);
}

TEST_F(QueltanOpen, NameWithoutExtensionIsLoadedAsTyped)
{
    ASSERT_NE(openDialog(), 0u);
    typeName("no-extension");
    ASSERT_TRUE(dialogClosed()) << "the name was not taken as typed";
    EXPECT_TRUE(pollUntil([&] {
        take();
        return showsAll(noExtension, startFrame);
    }));
    EXPECT_FALSE(fs::exists(folder / "no-extension.dat"));
}

// A point file whose full path has `length` characters, under nested folders
// of the viewer's folder.
fs::path deepPointFile(const fs::path& base, std::size_t length)
{
    const std::string leaf = "deep.dat";
    fs::path folder = base / "deep";
    // What the nested folders must add, each its name and a slash.
    std::size_t remaining = length - folder.string().size() - 1 - leaf.size();
    while (remaining > 0) {
        const std::size_t name = remaining <= 80 ? remaining - 1 : 60;
        folder /= std::string(name, 'd');
        remaining -= name + 1;
    }
    fs::create_directories(folder);
    const fs::path file = folder / leaf;
    std::ofstream(file) << "2\n7 9.5\n48 0.5\n";
    return file;
}

TEST_F(QueltanOpen, PathOfTwoHundredFiftyFiveCharactersActsAsCancelled)
{
    const fs::path file = deepPointFile(folder, 255);
    ASSERT_EQ(file.string().size(), 255u);
    const QImage before = picture();
    ASSERT_NE(openDialog(), 0u);
    typeName(file.string());
    ASSERT_TRUE(dialogClosed());

    ASSERT_NE(openDialog(), 0u);
    EXPECT_EQ(nameField(), "hovdata.txt") << "the name was left as it was";
    run("xdotool key Escape");
    ASSERT_TRUE(dialogClosed());
    EXPECT_TRUE(showsAgain(before));
    EXPECT_TRUE(showsNone(deepFile, startFrame));
    EXPECT_TRUE(viewer->running());
}

} // namespace

int main(int argc, char** argv)
{
    // The clipboard, through which the name field and the box's text are
    // read, needs an application on the same display.
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // The folders of a failed run hold the screenshots of the failures.
    if (status == 0)
        removeScratch();
    return status;
}

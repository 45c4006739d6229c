// queltan as a user meets it: a real window on a virtual X display with the
// openbox window manager, driven with xdotool and read back from screenshots
// of the desktop.

#include "desktop.h"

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

// The viewer's window on the desktop and the pixels of its client area.
class Client {
public:
    windowid id = 0;
    QRect area; // the client area on the desktop
    int menuHeight = 0;
    QImage shot;

    void take() { shot = screenshot(); }
    QRgb at(int x, int y) const { return shot.pixel(area.x() + x, area.y() + y); }
    bool black(int x, int y) const { return at(x, y) == qRgb(0, 0, 0); }
    bool white(int x, int y) const { return at(x, y) == qRgb(255, 255, 255); }
    QImage picture() const { return shot.copy(area); }

    // Finds the window again after a change of size.
    bool update()
    {
        const auto placement = placementOf(id);
        if (!placement)
            return false;
        area = placement->area.adjusted(0, menuHeight, 0, 0);
        return true;
    }
};

// True when every pixel of the column from row `from` to row `to` (either
// order) is black.
bool blackColumn(const Client& c, int x, int from, int to)
{
    for (int y = std::min(from, to); y <= std::max(from, to); ++y) {
        if (!c.black(x, y))
            return false;
    }
    return true;
}

bool blackRow(const Client& c, int y, int from, int to)
{
    for (int x = std::min(from, to); x <= std::max(from, to); ++x) {
        if (!c.black(x, y))
            return false;
    }
    return true;
}

bool allWhite(const Client& c, const QRect& part)
{
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            if (!c.white(x, y))
                return false;
        }
    }
    return true;
}

void writeFile(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

class Queltan : public testing::Test {
protected:
    // Starts the viewer in a copy of the fixture and waits for its window.
    // The draws are counted from before the start, where there is a range
    // file.
    void start(const std::string& fixture, const Launch& launch = {})
    {
        folder = fixtureCopy(fixture);
        if (fs::exists(folder / "ranges.txt"))
            draws.emplace(folder / "ranges.txt");
        viewer.emplace(folder, launch);
        std::optional<windowid> found;
        ASSERT_TRUE(pollUntil([&] { return (found = findWindow("QUELTAN")).has_value(); }, 10s))
            << "no window titled QUELTAN; stderr: " << viewer->errors();
        client.id = *found;
        const std::optional<WindowLook> look = settledLook(client.id);
        ASSERT_TRUE(look) << "no menu bar above a white client area";
        client.menuHeight = look->menuHeight;
        client.area = look->placement.area.adjusted(0, client.menuHeight, 0, 0);
    }

    // Ends the viewer through its Exit key and gives the exit status.
    std::optional<int> exitViewer()
    {
        activate();
        run("xdotool key alt+x");
        return viewer->waitForExit();
    }

    // Waits until the start-up graph of the worked example is on display.
    void waitForWorkedExample()
    {
        ASSERT_TRUE(pollUntil([&] {
            client.take();
            // On a narrow desktop part of the client area lies past its edge.
            const int lastVisible = std::min(458, client.shot.width() - client.area.x() - 1);
            return blackColumn(client, 41, 41, 458) && blackRow(client, 458, 41, lastVisible);
        })) << "the axes never showed";
    }

    void activate() { run("xdotool windowactivate --sync " + std::to_string(client.id)); }

    fs::path folder;
    std::optional<OpenCounter> draws;
    std::optional<Viewer> viewer;
    Client client;
};

// Columns of the x ticks and rows of the y ticks for a range on a size.
std::vector<int> xTickColumns(const Frame& f, int xmax)
{
    std::vector<int> columns;
    for (int i = 0; i <= xmax; i += 5)
        columns.push_back(f.column(float(i)));
    return columns;
}

TEST_F(Queltan, StartUpWindowAndPictureOfTheWorkedExample)
{
    ASSERT_NO_FATAL_FAILURE(start("worked-example"));
    ASSERT_NO_FATAL_FAILURE(waitForWorkedExample());

    const auto placement = placementOf(client.id);
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->frame().topLeft(), QPoint(700, 100));
    EXPECT_EQ(client.area.size(), QSize(500, 500));
    EXPECT_GT(client.menuHeight, 10);
    EXPECT_LT(client.menuHeight, 40) << "one line of menu bar";

    const CommandResult icon = run("xprop -id " + std::to_string(client.id) + " -notype 32c _NET_WM_ICON");
    EXPECT_EQ(icon.output.substr(0, icon.output.find(',', icon.output.find(',') + 1)), "_NET_WM_ICON = 32, 32")
        << icon.output.substr(0, 80);
    const CommandResult hints = run("xprop -id " + std::to_string(client.id) + " WM_NORMAL_HINTS");
    EXPECT_EQ(hints.output.find("program specified maximum size"), std::string::npos) << "resizable";

    // The axes, the ticks and nothing just beside them.
    EXPECT_TRUE(blackColumn(client, 41, 41, 458));
    EXPECT_TRUE(blackRow(client, 458, 41, 458));
    EXPECT_TRUE(client.white(41, 40));
    EXPECT_TRUE(client.white(459, 458));
    const int xTicks[] = { 41, 83, 124, 166, 208, 249, 291, 333, 374, 416, 458 };
    for (int x : xTicks) {
        EXPECT_TRUE(blackColumn(client, x, 458, 468)) << "x tick at column " << x;
        EXPECT_TRUE(client.white(x, 469)) << "x tick at column " << x;
    }
    const int yTicks[] = { 458, 416, 375, 333, 291, 250, 208, 166, 125, 83, 41 };
    for (int y : yTicks) {
        EXPECT_TRUE(blackRow(client, y, 31, 41)) << "y tick at row " << y;
        EXPECT_TRUE(client.white(30, y)) << "y tick at row " << y;
    }
    // The polyline passes through its first point (2, 1.5).
    const Frame f(50, 0, 10, 500, 500);
    EXPECT_TRUE(client.black(f.column(2), f.row(1.5f)));

    activate();
    run("xdotool key alt+x");
    EXPECT_EQ(viewer->waitForExit(), 0);
}

TEST_F(Queltan, StartUpDrawsOnce)
{
    ASSERT_NO_FATAL_FAILURE(start("worked-example"));
    ASSERT_TRUE(draws && draws->watching());
    ASSERT_NO_FATAL_FAILURE(waitForWorkedExample());
    EXPECT_EQ(draws->settled(), 1);
    EXPECT_EQ(exitViewer(), 0);
    EXPECT_EQ(draws->count(), 1) << "a repaint was still held at the exit";
}

// Without a session bus the D-Bus library would start dbus-launch to make
// one; the viewer must run nothing but itself, also when the file dialog
// comes up.
TEST_F(Queltan, StartsNoOtherProgram)
{
    ASSERT_EQ(run("strace -V").status, 0) << "strace is needed for this test (scripts/setup installs it)";
    const std::string trace = scratchFile("exec-trace.txt").string();
    // The leak checker of a sanitizer build cannot work under a tracer.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
    ASSERT_NO_FATAL_FAILURE(start("worked-example",
        Launch { { "strace", "-D", "-f", "-q", "-e", "trace=execve,execveat", "-o", trace },
            { "DBUS_SESSION_BUS_ADDRESS" }, { { "ASAN_OPTIONS", asanOptions } } }));
    ASSERT_NO_FATAL_FAILURE(waitForWorkedExample());
    activate();
    run("xdotool key alt+o");
    std::optional<windowid> dialog;
    ASSERT_TRUE(pollUntil([&] { return (dialog = findWindow("Load Data")).has_value(); }, 10s));
    run("xdotool windowactivate --sync " + std::to_string(*dialog));
    run("xdotool key Escape");
    ASSERT_TRUE(pollUntil([] { return !findWindow("Load Data").has_value(); }, 10s));
    EXPECT_EQ(exitViewer(), 0);

    // The tracer writes the viewer's end last; each line begins with the
    // number of the process that made the call.
    std::vector<std::string> programs;
    std::string lines;
    ASSERT_TRUE(pollUntil([&] {
        std::ifstream in(trace);
        lines.assign(std::istreambuf_iterator<char>(in), {});
        programs.clear();
        bool ended = false;
        std::istringstream each(lines);
        for (std::string line; std::getline(each, line);) {
            if (line.find("execve") != std::string::npos)
                programs.push_back(line);
            if (std::atoi(line.c_str()) == viewer->pid() && line.find("+++ exited with") != std::string::npos)
                ended = true;
        }
        return ended;
    })) << lines;
    ASSERT_FALSE(programs.empty()) << lines;
    EXPECT_NE(programs[0].find(std::getenv("QUELTAN")), std::string::npos) << programs[0];
    EXPECT_EQ(programs.size(), 1u) << lines;
}

TEST_F(Queltan, ResizeRedrawsFittedToTheNewSize)
{
    ASSERT_NO_FATAL_FAILURE(start("worked-example"));
    ASSERT_NO_FATAL_FAILURE(waitForWorkedExample());

    const int w = 750, h = 300;
    run("xdotool windowsize " + std::to_string(client.id) + " " + std::to_string(w) + " "
        + std::to_string(h + client.menuHeight));
    const Frame f(50, 0, 10, w, h);
    const int yAxis = f.column(0), xAxis = f.row(0), top = f.row(10), right = f.column(50);
    ASSERT_TRUE(pollUntil([&] {
        if (!client.update() || client.area.size() != QSize(w, h))
            return false;
        client.take();
        return blackColumn(client, yAxis, top, xAxis) && blackRow(client, xAxis, yAxis, right);
    })) << "the axes of a 750 x 300 client area never showed";

    EXPECT_NE(yAxis, 41);
    EXPECT_TRUE(client.white(41, 150)) << "the old y axis is erased";
    for (int x : xTickColumns(f, 50))
        EXPECT_TRUE(blackColumn(client, x, xAxis, f.row(-0.25f))) << "x tick at column " << x;
    EXPECT_TRUE(client.white(yAxis - 1, f.row(5.5f))) << "nothing left of the y axis between its ticks";
    EXPECT_TRUE(viewer->running());
}

// A drag of the frame is one change: the client area stays as erased while
// the button is down, and the graph is drawn once, after the release.
TEST_F(Queltan, DraggingTheFrameCornerDrawsOnceAfterTheRelease)
{
    ASSERT_NO_FATAL_FAILURE(start("worked-example"));
    ASSERT_NO_FATAL_FAILURE(waitForWorkedExample());
    ASSERT_TRUE(draws && draws->watching());
    ASSERT_EQ(draws->settled(), 1);
    const auto placement = placementOf(client.id);
    ASSERT_TRUE(placement);

    // The grip at the lower right corner of openbox's frame.
    const QRect frame = placement->frame();
    const QPoint grip(frame.right() - 3, frame.bottom() - 2);
    // openbox begins the drag at the first motion and resizes from the
    // next one on; it keeps the frame from growing past the desktop's right
    // edge, so the steps go mostly down.
    run("xdotool mousemove " + std::to_string(grip.x()) + " " + std::to_string(grip.y()) + " mousedown 1");
    run("xdotool mousemove " + std::to_string(grip.x() + 4) + " " + std::to_string(grip.y() + 8));
    int height = client.area.height();
    for (int step = 1; step <= 3; ++step) {
        run("xdotool mousemove " + std::to_string(grip.x() + 4 + 10 * step) + " "
            + std::to_string(grip.y() + 8 + 40 * step));
        const bool grew = pollUntil([&] { return client.update() && client.area.height() > height; });
        if (!grew)
            run("xdotool mouseup 1");
        ASSERT_TRUE(grew) << "the window manager did not resize the frame at step " << step;
        height = client.area.height();
    }
    EXPECT_EQ(draws->settled(500ms), 1) << "drawn while the button is down";
    client.take();
    EXPECT_TRUE(allWhite(client, QRect(0, 0, client.area.width(), client.area.height())))
        << "the client area does not stay as erased during the drag";

    run("xdotool mouseup 1");
    EXPECT_TRUE(pollUntil([&] { return draws->count() >= 2; })) << "no draw after the release";
    EXPECT_EQ(draws->settled(), 2);

    // The graph fills the client area that results.
    ASSERT_TRUE(client.update());
    EXPECT_GE(client.area.width(), 500);
    EXPECT_GT(client.area.height(), 600);
    EXPECT_TRUE(pollUntil([&] {
        const Frame f(50, 0, 10, client.area.width(), client.area.height());
        client.take();
        return blackColumn(client, f.column(0), f.row(10), f.row(0)) && blackRow(client, f.row(0), f.column(0), f.column(50))
            && client.white(41, f.row(5.5f)) && client.white(f.column(0), 41);
    })) << "the client area is " << client.area.width() << " x " << client.area.height();
    EXPECT_EQ(exitViewer(), 0);
    EXPECT_EQ(draws->count(), 2);
}

// A button held down, in the client area or elsewhere on the desktop, while
// nothing drags the frame, delays no repaint: a window is laid over the
// client area and taken away again while the button is down.
class HeldButton : public Queltan, public testing::WithParamInterface<bool> { };

TEST_P(HeldButton, DelaysNoRepaint)
{
    const bool inClientArea = GetParam();
    ASSERT_NO_FATAL_FAILURE(start("worked-example"));
    ASSERT_NO_FATAL_FAILURE(waitForWorkedExample());
    ASSERT_TRUE(draws && draws->watching());
    ASSERT_EQ(draws->settled(), 1);

    const QPoint press = inClientArea ? client.area.topLeft() + QPoint(250, 250) : QPoint(100, 900);
    run("xdotool mousemove " + std::to_string(press.x()) + " " + std::to_string(press.y()) + " mousedown 1");
    run("sh -c 'xmessage -title held -geometry 100x80+" + std::to_string(client.area.x() + 380) + "+"
        + std::to_string(client.area.y() + 10) + " -buttons \"\" x >/dev/null 2>&1 &'");
    std::optional<windowid> cover;
    const bool covered = pollUntil([&] { return (cover = findWindow("held")).has_value(); });
    if (covered)
        run("xdotool windowkill " + std::to_string(*cover));
    const bool drawn = covered && pollUntil([&] { return draws->count() >= 2; });
    run("xdotool mouseup 1");
    ASSERT_TRUE(covered);
    EXPECT_TRUE(drawn) << "the repaint waited for the release";
    EXPECT_EQ(draws->settled(), 2);
}

INSTANTIATE_TEST_SUITE_P(Where, HeldButton, testing::Bool(),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "InTheClientArea" : "OnTheDesktop"; });

TEST_F(Queltan, UncoveredPartIsRedrawnWithTheNewRangeOverTheOld)
{
    ASSERT_NO_FATAL_FAILURE(start("worked-example"));
    ASSERT_NO_FATAL_FAILURE(waitForWorkedExample());
    const QImage before = client.picture();

    // A window over the lower left part of the client area, columns 60 to
    // 289 and rows 280 down to the bottom.
    const QRect cover(client.area.x() + 60, client.area.y() + 280, 230, 240);
    const std::string geometry = std::to_string(cover.width()) + "x" + std::to_string(cover.height()) + "+"
        + std::to_string(cover.x()) + "+" + std::to_string(cover.y());
    run("sh -c 'xmessage -title cover -geometry " + geometry + " -buttons \"\" cover >/dev/null 2>&1 &'");
    std::optional<windowid> coverId;
    ASSERT_TRUE(pollUntil([&] { return (coverId = findWindow("cover")).has_value(); }));
    ASSERT_TRUE(pollUntil([&] {
        client.take();
        return !client.black(83, 463);
    })) << "the cover never lay over the old tick at column 83";

    writeFile(folder / "ranges.txt", "Axis ranges\n30\n0\n10\n");
    run("xdotool windowmove " + std::to_string(*coverId) + " 0 0");

    const Frame oldFrame(50, 0, 10, 500, 500), newFrame(30, 0, 10, 500, 500);
    const int newInside = newFrame.column(5); // 111
    const int oldInside = oldFrame.column(5); // 83
    const int newOutside = newFrame.column(25); // 388
    const int oldOutside = oldFrame.column(45); // 416
    ASSERT_TRUE(pollUntil([&] {
        client.take();
        return blackColumn(client, newInside, 459, 467);
    })) << "the uncovered part was not drawn with the new range";

    EXPECT_TRUE(allWhite(client, QRect(oldInside, 459, 1, 9))) << "the old tick under the cover is erased";
    EXPECT_TRUE(blackColumn(client, oldOutside, 459, 467)) << "the old tick outside the cover stays";
    EXPECT_TRUE(blackColumn(client, newOutside, 459, 467)) << "the new tick is drawn over the old picture";
    EXPECT_NE(client.picture(), before);
    run("xdotool windowkill " + std::to_string(*coverId));
}

TEST_F(Queltan, RestoringFromMinimisedRedraws)
{
    ASSERT_NO_FATAL_FAILURE(start("worked-example"));
    ASSERT_NO_FATAL_FAILURE(waitForWorkedExample());
    run("xdotool windowminimize --sync " + std::to_string(client.id));
    writeFile(folder / "ranges.txt", "Axis ranges\n30\n0\n10\n");
    activate();

    const Frame oldFrame(50, 0, 10, 500, 500), newFrame(30, 0, 10, 500, 500);
    // The windowing system may expose the restored window in more than one
    // piece; in the end all of it is erased and drawn with the new range.
    EXPECT_TRUE(pollUntil([&] {
        client.take();
        return blackColumn(client, newFrame.column(5), 459, 467) && blackColumn(client, newFrame.column(25), 459, 467)
            && allWhite(client, QRect(oldFrame.column(5), 459, 1, 9))
            && allWhite(client, QRect(oldFrame.column(45), 459, 1, 9));
    })) << "the restored window does not show the new range alone";
}

TEST_F(Queltan, MinimisingDrawsNothingAndEachRestoreDrawsOnce)
{
    ASSERT_NO_FATAL_FAILURE(start("worked-example"));
    ASSERT_NO_FATAL_FAILURE(waitForWorkedExample());
    ASSERT_TRUE(draws && draws->watching());
    ASSERT_EQ(draws->settled(), 1);
    int expected = 1;
    for (int round = 1; round <= 3; ++round) {
        run("xdotool windowminimize --sync " + std::to_string(client.id));
        EXPECT_EQ(draws->settled(), expected) << "minimising drew, round " << round;
        activate();
        EXPECT_TRUE(pollUntil([&] { return draws->count() > expected; })) << "no draw, round " << round;
        ++expected;
        EXPECT_EQ(draws->settled(), expected) << "round " << round;
    }
    EXPECT_EQ(exitViewer(), 0);
    EXPECT_EQ(draws->count(), expected);
}

TEST_F(Queltan, KeyAndClickChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(start("worked-example"));
    ASSERT_NO_FATAL_FAILURE(waitForWorkedExample());
    const QImage before = client.picture();

    activate();
    run("xdotool key a Return space");
    run("xdotool mousemove " + std::to_string(client.area.x() + 250) + " " + std::to_string(client.area.y() + 250)
        + " click 1 click 3");

    // A window laid over a corner and taken away again makes the viewer draw
    // once more, after the key and the clicks; the picture must still be
    // the one from before.
    run("sh -c 'xmessage -title corner -geometry 100x80+" + std::to_string(client.area.x() + 380) + "+"
        + std::to_string(client.area.y() + 10) + " -buttons \"\" x >/dev/null 2>&1 &'");
    std::optional<windowid> corner;
    ASSERT_TRUE(pollUntil([&] { return (corner = findWindow("corner")).has_value(); }));
    ASSERT_TRUE(pollUntil([&] {
        client.take();
        return client.picture() != before;
    }));
    run("xdotool windowkill " + std::to_string(*corner));
    EXPECT_TRUE(pollUntil([&] {
        client.take();
        return client.picture() == before;
    })) << "the picture changed";
    EXPECT_TRUE(viewer->running());
    EXPECT_FALSE(findWindow("Load Data").has_value());
}

// Each way out ends the program at once with status 0.
struct WayOut {
    const char* name;
    void (*act)(const Client& client, const Placement& placement);
};

class Exit : public Queltan, public testing::WithParamInterface<WayOut> { };

TEST_P(Exit, EndsAtOnceWithStatusZero)
{
    ASSERT_NO_FATAL_FAILURE(start("worked-example"));
    ASSERT_NO_FATAL_FAILURE(waitForWorkedExample());
    activate();
    const auto placement = placementOf(client.id);
    ASSERT_TRUE(placement);
    GetParam().act(client, *placement);
    EXPECT_EQ(viewer->waitForExit(), 0);
    EXPECT_FALSE(findWindow("QUELTAN").has_value());
}

INSTANTIATE_TEST_SUITE_P(Ways, Exit,
    testing::Values(WayOut { "ExitMenuItem",
                        [](const Client& c, const Placement&) {
                            // "E&xit" is the second item of the menu bar, after "&Open".
                            run("xdotool mousemove --window " + std::to_string(c.id) + " 68 "
                                + std::to_string(c.menuHeight / 2) + " click 1");
                        } },
        WayOut { "AltX", [](const Client&, const Placement&) { run("xdotool key alt+x"); } },
        WayOut { "CloseBox",
            [](const Client&, const Placement& p) {
                const QRect frame = p.frame();
                run("xdotool mousemove " + std::to_string(frame.right() - 12) + " " + std::to_string(frame.top() + 8)
                    + " click 1");
            } },
        WayOut { "AltF4", [](const Client&, const Placement&) { run("xdotool key alt+F4"); } },
        WayOut { "SystemMenuClose",
            [](const Client&, const Placement&) {
                // Alt+Space opens the window menu; its last item is Close.
                const auto windows = [] { return run("xwininfo -root -children").output.size(); };
                const std::size_t before = windows();
                run("xdotool key alt+space");
                pollUntil([&] { return windows() > before; }, 2s);
                run("xdotool key Up Return");
            } }),
    [](const testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

// The failure box: in front of the viewer's empty window, its text naming
// the failure and the file; the viewer answers nothing while it stands, and
// OK ends the program with a non-zero status.
struct FailureCase {
    const char* name;
    const char* fixture;
    const char* mentions;
    const char* failure;
};

class Failure : public Queltan, public testing::WithParamInterface<FailureCase> { };

TEST_P(Failure, BoxInFrontOfTheEmptyWindowThenTheEnd)
{
    ASSERT_NO_FATAL_FAILURE(start(GetParam().fixture));
    std::optional<windowid> box;
    ASSERT_TRUE(pollUntil([&] { return (box = findWindow("Error")).has_value(); })) << viewer->errors();
    std::optional<Placement> boxPlacement;
    ASSERT_TRUE(pollUntil([&] { return (boxPlacement = placementOf(*box)).has_value(); }));

    // The box stands above the window in the stacking order.
    const std::string stack = stackingOrder();
    char boxHex[32], windowHex[32];
    std::snprintf(boxHex, sizeof boxHex, "0x%lx", *box);
    std::snprintf(windowHex, sizeof windowHex, "0x%lx", client.id);
    ASSERT_NE(stack.find(windowHex), std::string::npos) << stack;
    ASSERT_NE(stack.find(boxHex), std::string::npos) << stack;
    EXPECT_GT(stack.find(boxHex), stack.find(windowHex)) << stack;

    // The client area is empty where the box leaves it visible.
    client.take();
    const QRect boxOnClient = boxPlacement->frame().translated(-client.area.topLeft());
    for (int y = 0; y < 500; y += 7) {
        for (int x = 0; x < 500; x += 7) {
            if (!boxOnClient.contains(x, y)) {
                ASSERT_TRUE(client.white(x, y)) << "pixel " << x << "," << y;
            }
        }
    }

    // The box's text, as Ctrl+C copies it.
    const QString text = copiedText(*box);
    EXPECT_TRUE(text.contains(GetParam().mentions)) << text.toStdString();
    EXPECT_TRUE(text.contains(GetParam().failure)) << text.toStdString();

    // Neither the menu's Exit nor the close box of the window is answered.
    const auto placement = placementOf(client.id);
    ASSERT_TRUE(placement);
    run("xdotool mousemove --window " + std::to_string(client.id) + " 68 " + std::to_string(client.menuHeight / 2)
        + " click 1");
    const QRect frame = placement->frame();
    run("xdotool mousemove " + std::to_string(frame.right() - 12) + " " + std::to_string(frame.top() + 8)
        + " click 1");
    EXPECT_FALSE(viewer->waitForExit(1500ms).has_value()) << "the viewer answered Exit or the close box";
    ASSERT_TRUE(viewer->running());

    run("xdotool windowactivate --sync " + std::to_string(*box));
    run("xdotool key Return");
    const std::optional<int> status = viewer->waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(*status, 0);
    EXPECT_LT(*status, 128) << "ended by a signal";
}

INSTANTIATE_TEST_SUITE_P(Files, Failure,
    testing::Values(FailureCase { "NoPointFile", "no-point-file", "point file \"hovdata.txt\"", "does not exist" },
        FailureCase { "NoRangeFile", "no-range-file", "range file \"ranges.txt\"", "does not exist" }),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Run on a desktop narrower than 700 pixels plus the frame (the CTest entry
// queltan_e2e_narrow): the frame stays where the record puts it.
TEST_F(Queltan, NarrowDesktopLeavesTheFramePastTheEdge)
{
    const int desktopWidth = screenshot().width();
    if (desktopWidth >= 1202)
        GTEST_SKIP() << "the desktop is wide enough for the whole frame";
    ASSERT_NO_FATAL_FAILURE(start("worked-example"));
    ASSERT_NO_FATAL_FAILURE(waitForWorkedExample());
    const auto placement = placementOf(client.id);
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->frame().topLeft(), QPoint(700, 100));
    EXPECT_EQ(client.area.size(), QSize(500, 500));
    EXPECT_GT(placement->frame().right(), desktopWidth - 1);
}

TEST(QueltanWithoutDisplay, SaysSoAndEndsWithoutCrashing)
{
    const fs::path folder = fixtureCopy("worked-example");
    const CommandResult result = run("env -u DISPLAY -u QT_QPA_PLATFORM sh -c 'cd \"" + folder.string()
        + "\" && ulimit -c 0 && \"$QUELTAN\" 2>&1; echo status=$?'");
    EXPECT_NE(result.output.find("cannot be reached"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("status=1"), std::string::npos) << result.output;
}

} // namespace

int main(int argc, char** argv)
{
    // The clipboard, through which the box's text is read, needs an
    // application on the same display.
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    removeScratch();
    return status;
}

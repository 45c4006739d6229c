// The main window and its events on Qt's offscreen platform: what windowopen
// makes of the style record, the events wmessage reports, and the erase that
// comes before a repaint or a resize.

#include "kit.h"
#include "picture.h"
#include "window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The title goes in without its terminating NUL and blanks fill the rest of the field, the form
// whose trailing blanks windowopen cuts off. The title must fit the field, since its length is not
// checked here.
windowstylerecord styleRecord(std::int32_t flags, std::int32_t x, std::int32_t y, std::int32_t width,
    std::int32_t height, std::int32_t menu, const char* title)
{
    windowstylerecord style {};
    style.flags = flags;
    style.x = x;
    style.y = y;
    style.width = width;
    style.height = height;
    style.menuid = menu;
    std::fill(std::begin(style.title), std::end(style.title), ' ');
    std::memcpy(style.title, title, std::strlen(title));
    return style;
}

bool isBlack(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); }

// An image without pixels counts as white too, so the tests check the size beside this.
bool allWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
        }
    }
    return true;
}

// Draws a black line across the whole picture at the given row.
void drawRow(int row)
{
    const kit::Picture& picture = kit::activePicture();
    const float w = float(picture.width());
    const float h = float(picture.height());
    igrunits(0.0f, 0.0f, w, h);
    // Units are set to one per pixel with y growing upwards, while rows count from the top. The
    // half puts the line in the middle of the pixel row: row 10 of a picture 150 high gives 150 -
    // 1 - 10 + 0.5 = 139.5.
    const float y = h - 1.0f - float(row) + 0.5f;
    igrmoveto(0.0f, y);
    igrlineto(w, y);
}

// The kit holds one window at a time and windowopen aborts when one is already open, so each
// test's window must be gone before the next opens.
class Window : public testing::Test {
protected:
    void open(const windowstylerecord& style)
    {
        winitialise(" ");
        windowopen(style);
        window = kit::mainWindow();
        ASSERT_NE(window, nullptr);
    }

    void SetUp() override { }

    void TearDown() override
    {
        // Does nothing when no window is open. Otherwise it deletes the window and clears the
        // queue, so no event of this test reaches the next one.
        windowclose();
        EXPECT_EQ(kit::mainWindow(), nullptr);
    }

    // Sends the native window an exposure of a part of the client area.
    void expose(const QRect& clientPart)
    {
        // The kit's event filter reads the region in coordinates of the native window and
        // subtracts this same offset, so the menu bar's height has to be added first.
        const QPoint offset = window->clientArea()->geometry().topLeft();
        QExposeEvent event(QRegion(clientPart.translated(offset)));
        // sendEvent delivers before it returns: any erasing is done by then, while the repaint
        // event is still held in the queue.
        QCoreApplication::sendEvent(window->windowHandle(), &event);
    }

    // The next event, which must already be waiting: wmessage would block.
    std::int32_t next(messagerecord& record)
    {
        // Delivers what was posted, so that it reaches the kit's queue before the check. A held
        // repaint or resize counts as waiting too; wmessage then sees to any delay it needs.
        QCoreApplication::processEvents();
        if (kit::eventQueue().empty())
            return -1;
        std::int32_t type = 0;
        wmessage(type, record);
        return type;
    }

    // Owned by the kit: windowclose deletes the window, so the pointer is good only from open() to
    // the next windowclose.
    kit::MainWindow* window = nullptr;
};

// Flags 7 are system menu (1), minimise box (2) and maximise box (4). The size is that of the
// client area, the position that of the outer frame.
const windowstylerecord viewerStyle = styleRecord(7, 700, 100, 200, 150, 30001, "QUELTAN");

TEST_F(Window, OpensWithTheRecordsClientAreaTitleAndMenu)
{
    open(viewerStyle);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowState(), Qt::WindowNoState);
    EXPECT_EQ(window->windowTitle(), "QUELTAN");
    EXPECT_EQ(window->clientArea()->size(), QSize(200, 150));
    EXPECT_EQ(window->pos(), QPoint(700, 100));
    EXPECT_TRUE(window->clientArea()->hasFocus());
    EXPECT_EQ(window->clientArea()->cursor().shape(), Qt::ArrowCursor);

    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowStaysOnTopHint);
    // The fixed frame bit makes windowopen call setFixedSize, which sets both limits to the same
    // size; different limits show that it was not applied.
    EXPECT_NE(window->minimumSize(), window->maximumSize()) << "the frame must be resizable";

    const QList<QAction*> actions = window->menuBar()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), "&Open");
    EXPECT_EQ(actions[1]->text(), "E&xit");
    // Each command sits directly on the bar as an action of its own, with no drop-down menu
    // beneath it.
    EXPECT_EQ(actions[0]->menu(), nullptr);
    EXPECT_EQ(actions[1]->menu(), nullptr);

    const QList<QSize> iconSizes = window->windowIcon().availableSizes();
    ASSERT_EQ(iconSizes.size(), 1);
    EXPECT_EQ(iconSizes[0], QSize(32, 32));
}

TEST_F(Window, LeavesNoEventAndAWhitePictureAfterOpening)
{
    open(viewerStyle);
    // Gives late exposures a chance to arrive. Those during opening are ignored by the window, and
    // windowopen drops whatever is held before it returns.
    QCoreApplication::processEvents();
    EXPECT_TRUE(kit::eventQueue().empty());
    const QImage& image = kit::activePicture().image();
    EXPECT_EQ(image.size(), QSize(200, 150));
    EXPECT_TRUE(allWhite(image));
}

TEST_F(Window, MenuItemGivesItsId)
{
    open(viewerStyle);
    // Triggering runs the connected lambda at once, which queues the event with the item's id in
    // value1.
    window->menuAction(40002)->trigger();
    messagerecord record {};
    EXPECT_EQ(next(record), 2);
    EXPECT_EQ(record.value1, 40002);
    EXPECT_EQ(record.window, 0);
}

TEST_F(Window, CloseRequestLeavesTheWindowOpen)
{
    open(viewerStyle);
    // closeEvent ignores the request and only queues an event, so close() reports false and the
    // window stays until windowclose.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    messagerecord record {};
    EXPECT_EQ(next(record), 9);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(Window, InputDuringADrawWaitsInOrder)
{
    open(viewerStyle);
    QWidget* client = window->clientArea();

    // These arrive while the viewer draws and does not ask for events.
    QCoreApplication::postEvent(client, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    // Posted events and queued calls share one queue per thread, and Qt delivers those of equal
    // priority in the order of posting, even to different receivers. The four checks below rely on
    // that order.
    QCoreApplication::postEvent(client,
        new QMouseEvent(QEvent::MouseButtonPress, QPointF(30, 40), client->mapToGlobal(QPointF(30, 40)),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QMetaObject::invokeMethod(window->menuAction(40001), &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::postEvent(window, new QCloseEvent);
    drawRow(10);

    messagerecord record {};
    EXPECT_EQ(next(record), 1);
    EXPECT_EQ(record.value1, Qt::Key_A);
    EXPECT_EQ(record.value2, 'a');
    EXPECT_EQ(next(record), 4);
    EXPECT_EQ(record.value1, 1);
    EXPECT_EQ(record.x, 30);
    EXPECT_EQ(record.y, 40);
    EXPECT_EQ(next(record), 2);
    EXPECT_EQ(record.value1, 40001);
    EXPECT_EQ(next(record), 9);
    EXPECT_EQ(next(record), -1);
}

TEST_F(Window, ModifierOnlyKeyIsNoEvent)
{
    open(viewerStyle);
    QWidget* client = window->clientArea();
    for (Qt::Key modifier : { Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta })
        QCoreApplication::postEvent(client, new QKeyEvent(QEvent::KeyPress, modifier, Qt::NoModifier));
    QCoreApplication::postEvent(client, new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::ShiftModifier, "B"));

    messagerecord record {};
    // Had one of the four modifier keys been reported, it would come out here ahead of B.
    EXPECT_EQ(next(record), 1);
    EXPECT_EQ(record.value1, Qt::Key_B);
    EXPECT_EQ(record.value3, 1) << "Shift held with the key";
    EXPECT_EQ(next(record), -1);
}

TEST_F(Window, RepaintErasesOnlyTheExposedPartFirst)
{
    open(viewerStyle);
    drawRow(50);
    // Without a line to begin with, the checks for erased pixels below would pass without proving
    // anything.
    ASSERT_TRUE(isBlack(kit::activePicture().image(), 100, 50));

    // Covers columns 20 to 60 (20 + 41 - 1) and rows 40 to 59, so the line at row 50 must go at
    // both edge columns and stay at 19 and 61, just outside.
    expose(QRect(20, 40, 41, 20));
    const QImage& image = kit::activePicture().image();
    // Checked before the event is taken: the erase happens as the exposure arrives, not when the
    // viewer asks for events.
    EXPECT_FALSE(isBlack(image, 20, 50));
    EXPECT_FALSE(isBlack(image, 60, 50));
    EXPECT_TRUE(isBlack(image, 19, 50));
    EXPECT_TRUE(isBlack(image, 61, 50));

    messagerecord record {};
    EXPECT_EQ(next(record), 7);
    EXPECT_EQ(record.value1, 20);
    EXPECT_EQ(record.value2, 40);
    EXPECT_EQ(record.value3, 41);
    EXPECT_EQ(record.value4, 20);
    EXPECT_EQ(next(record), -1);
}

TEST_F(Window, ResizeErasesTheWholeAreaAndGivesTheNewSize)
{
    open(viewerStyle);
    drawRow(50);
    // The menu bar keeps its height, so the whole difference goes to the client area: 200 + 40 =
    // 240 and 150 + 30 = 180.
    window->resize(window->width() + 40, window->height() + 30);

    messagerecord record {};
    EXPECT_EQ(next(record), 8);
    EXPECT_EQ(record.value1, 240);
    EXPECT_EQ(record.value2, 180);
    const QImage& image = kit::activePicture().image();
    EXPECT_EQ(image.size(), QSize(240, 180));
    EXPECT_TRUE(allWhite(image));
    // Exposures that come with the resize must not add a repaint of their own.
    EXPECT_EQ(next(record), -1);
}

// A window restored from minimised is exposed once when it is mapped and once
// more when the window manager has shown it; the viewer draws once.
TEST_F(Window, RestoreExposedTwiceGivesOneRepaint)
{
    open(viewerStyle);
    drawRow(50);
    QCoreApplication::processEvents();
    ASSERT_TRUE(kit::eventQueue().empty());

    // An empty region is how Qt tells that the window is no longer visible. It makes the next real
    // exposure count as the first of a restore.
    QExposeEvent hidden { QRegion() };
    QCoreApplication::sendEvent(window->windowHandle(), &hidden);
    messagerecord record {};
    EXPECT_EQ(next(record), -1) << "minimising gives no event";

    expose(QRect(0, 0, 200, 150));
    EXPECT_FALSE(isBlack(kit::activePicture().image(), 100, 50));
    bool secondCame = false;
    // Fires inside wmessage, which runs the event loop while it holds the repaint. The 150 ms must
    // stay below the 750 ms that the kit waits for a second exposure.
    QTimer::singleShot(150, [&] {
        // Drawn between the two exposures, so that only the second one can have erased it.
        drawRow(60);
        expose(QRect(0, 0, 200, 150));
        secondCame = true;
    });
    EXPECT_EQ(next(record), 7);
    EXPECT_TRUE(secondCame) << "wmessage did not wait for the second expose";
    EXPECT_FALSE(isBlack(kit::activePicture().image(), 100, 60)) << "the second expose erases too";
    EXPECT_EQ(next(record), -1);
}

// When no second expose comes, the repaint is only held a moment.
TEST_F(Window, RestoreExposedOnceGivesItsRepaintSoon)
{
    open(viewerStyle);
    QCoreApplication::processEvents();
    QExposeEvent hidden { QRegion() };
    QCoreApplication::sendEvent(window->windowHandle(), &hidden);
    expose(QRect(0, 0, 200, 150));

    QElapsedTimer clock;
    clock.start();
    messagerecord record {};
    EXPECT_EQ(next(record), 7);
    // The hold lasts at most 750 ms when no second exposure comes, which leaves about 250 ms for a
    // slow machine.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(next(record), -1);

    // A later exposure is no part of the restore and is reported at once.
    expose(QRect(10, 10, 20, 20));
    clock.restart();
    EXPECT_EQ(next(record), 7);
    // Far below the 750 ms hold, so a wait started by mistake would show here.
    EXPECT_LT(clock.elapsed(), 100);
}

// A repaint and a resize that both arise while the viewer draws give one
// event, the resize, whichever came first.
class HeldOrder : public Window, public testing::WithParamInterface<bool> { };

TEST_P(HeldOrder, ResizeWinsOverRepaint)
{
    const bool repaintFirst = GetParam();
    open(viewerStyle);
    if (repaintFirst)
        expose(QRect(0, 0, 50, 50));
    window->resize(window->width() + 10, window->height() + 10);
    // Delivers what the resize gives rise to, so that in the other order the exposure truly comes
    // after it.
    QCoreApplication::processEvents();
    if (!repaintFirst)
        expose(QRect(0, 0, 50, 50));

    messagerecord record {};
    EXPECT_EQ(next(record), 8);
    EXPECT_EQ(record.value1, 210);
    EXPECT_EQ(record.value2, 160);
    EXPECT_EQ(next(record), -1);
}

// The parameter is repaintFirst, so false runs as ResizeFirst and true as RepaintFirst.
INSTANTIATE_TEST_SUITE_P(EitherOrder, HeldOrder, testing::Bool(),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "RepaintFirst" : "ResizeFirst"; });

// While a dialog or box stands, exposures queue no repaint; the picture is
// kept or erased as the guard asks.
struct GuardCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Under kept the exposure returns before the erase; under erased the part is whitened, but no
    // repaint is held.
    kit::ModalGuard::uncovered policy;
    bool lineStays;
};

class Guard : public Window, public testing::WithParamInterface<GuardCase> { };

TEST_P(Guard, ExposureQueuesNoRepaint)
{
    open(viewerStyle);
    drawRow(50);
    {
        // The exposure has to fall within the guard's life. No dialog was closed in that time, so
        // the guard's destructor has nothing to absorb and ends without waiting.
        kit::ModalGuard guard(GetParam().policy);
        expose(QRect(0, 0, 200, 150));
    }
    EXPECT_EQ(isBlack(kit::activePicture().image(), 100, 50), GetParam().lineStays);
    messagerecord record {};
    EXPECT_EQ(next(record), -1);
}

INSTANTIATE_TEST_SUITE_P(Policies, Guard,
    testing::Values(GuardCase { "Kept", kit::ModalGuard::uncovered::kept, true },
        GuardCase { "Erased", kit::ModalGuard::uncovered::erased, false }),
    [](const testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

// The values of the style record that the viewer does not pass, as the kit
// reads them.
TEST_F(Window, NonPositiveSizeTakesEightyPercentAndNegativePositionCentres)
{
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    // A size of 0 or less takes the default, but only a position below 0 does: 0 is a valid
    // corner.
    open(styleRecord(7, -1, -1, 0, -5, 30001, "CENTRED"));
    const QSize expected(int(desktop.width() * 0.8), int(desktop.height() * 0.8));
    EXPECT_EQ(window->clientArea()->size(), expected);
    // Halves each length by itself, as windowopen does. On a desktop 1002 wide the width is 801,
    // giving 501 - 400 = 101, where (1002 - 801) / 2 would give 100.
    EXPECT_EQ(window->pos(),
        QPoint(desktop.width() / 2 - expected.width() / 2, desktop.height() / 2 - expected.height() / 2));
}

TEST_F(Window, MenuZeroMeansNoMenuBar)
{
    open(styleRecord(7, 10, 10, 120, 80, 0, "BARE"));
    // menuWidget() only looks, whereas menuBar() would create a bar if there were none.
    EXPECT_EQ(window->menuWidget(), nullptr);
    EXPECT_EQ(window->clientArea()->size(), QSize(120, 80));
}

TEST_F(Window, StatusBarFixedFrameAndStaysOnTop)
{
    open(styleRecord(7 | 32 | 64 | 512, 10, 10, 120, 80, 30001, "ALL"));
    // Searched for among the children because statusBar() would create the bar it is asked for.
    EXPECT_NE(window->findChild<QStatusBar*>(), nullptr);
    // The heights of menu bar and status bar are added to the frame and not taken from the client
    // area.
    EXPECT_EQ(window->clientArea()->size(), QSize(120, 80));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(Window, HiddenAndMaximisedBits)
{
    open(styleRecord(7 | 128, 10, 10, 120, 80, 30001, "HIDDEN"));
    EXPECT_FALSE(window->isVisible());
    // A hidden window is never laid out on the desktop, so windowopen gives the picture the
    // record's size directly.
    EXPECT_EQ(kit::activePicture().image().size(), QSize(120, 80));
    // The second windowopen would abort with a box while the first window still exists.
    windowclose();

    open(styleRecord(7 | 8, 10, 10, 120, 80, 30001, "MAXIMISED"));
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
}

TEST_F(Window, TitleKeepsInnerBlanks)
{
    open(styleRecord(7, 10, 10, 120, 80, 30001, "  A B  "));
    // Only blanks at the end are cut, those of the text and those that pad the field alike; the
    // two in front and the one inside stay.
    EXPECT_EQ(window->windowTitle(), "  A B");
}

// A window that cannot be made: the stop box with its text, then the end of
// the program once OK is pressed.
TEST(WindowFailure, UnknownMenuGivesTheCreateWindowBoxThenTheEnd)
{
    // The statement runs in a child process, so its exit does not end the test run. Exit code and
    // stderr text are both matched: 1 is the expected end, 0 means windowopen returned and 2 that
    // no box came up.
    EXPECT_EXIT(
        {
            // Looks for the box until it is up; a box that never comes up
            // ends the test's process at the bound instead of hanging it.
            auto* poll = new QTimer;
            QElapsedTimer clock;
            clock.start();
            QObject::connect(poll, &QTimer::timeout, [poll, clock] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    auto* box = qobject_cast<QMessageBox*>(widget);
                    if (box != nullptr && box->isVisible()) {
                        std::fprintf(stderr, "box \"%s\" stop=%d\n", qPrintable(box->text()),
                            box->icon() == QMessageBox::Critical);
                        // Stopped before the click, so that no further tick finds the same box
                        // while it closes.
                        poll->stop();
                        box->button(QMessageBox::Ok)->click();
                        return;
                    }
                }
                if (clock.hasExpired(5000)) {
                    std::fprintf(stderr, "no box came up\n");
                    std::exit(2);
                }
            });
            poll->start(10);
            winitialise(" ");
            windowopen(styleRecord(7, 10, 10, 120, 80, 12345, "NO MENU"));
            std::fprintf(stderr, "windowopen returned\n");
            std::exit(0);
        },
        testing::ExitedWithCode(1), "box \"Failed to create window - aborting\\.\" stop=1");
}

} // namespace

#include "window.h"

#include "application.h"
#include "picture.h"
#include "resources.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QExposeEvent>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace kit {

namespace {

    // Flag bits of the window style record.
    constexpr std::int32_t systemMenuBit = 1;
    constexpr std::int32_t minimiseBoxBit = 2;
    constexpr std::int32_t maximiseBoxBit = 4;
    constexpr std::int32_t maximisedBit = 8;
    constexpr std::int32_t statusBarBit = 32;
    constexpr std::int32_t fixedFrameBit = 64;
    constexpr std::int32_t hiddenBit = 128;
    constexpr std::int32_t topmostBit = 512;

    // Bounds on the waits for the windowing system: a window manager answers
    // in milliseconds, so these only keep a broken display from hanging us.
    constexpr int mapTimeoutMs = 5000;
    constexpr int resizeTimeoutMs = 2000;
    constexpr int closingExposeTimeoutMs = 1000;
    constexpr int pollIntervalMs = 10;

    // How long after a window came back into view its second expose may
    // still come. openbox takes about 150 ms to show a restored window.
    constexpr int secondExposeTimeoutMs = 750;

    // How long a drag of the frame is waited out: a button held down for
    // longer (say in another program while something else moved our window)
    // no longer keeps the viewer from drawing.
    constexpr int frameDragLimitMs = 10000;
    constexpr int dragWatchIntervalMs = 50;

    // After the button is released the window manager may still give the
    // frame its final size; the frame counts as settled once it has not
    // changed for this long.
    constexpr int frameSettledMs = 100;
    constexpr int frameSettleLimitMs = 500;

    MainWindow* theWindow = nullptr;

    // Runs the event loop until the condition holds or the time is up; a
    // short timer keeps the wait from sleeping past either.
    template <typename Condition>
    bool waitUntil(Condition condition, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        QTimer tick;
        tick.start(pollIntervalMs);
        while (!condition()) {
            if (clock.hasExpired(timeoutMs))
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    windowevent repaintEvent(const QRect& part)
    {
        windowevent event;
        event.type = repaintneeded;
        event.record.value1 = part.x();
        event.record.value2 = part.y();
        event.record.value3 = part.width();
        event.record.value4 = part.height();
        event.record.time = kitTime();
        return event;
    }

    // True while a pointer button is down that none of the application's
    // windows saw pressed. Only the X server knows of such a press: the
    // window manager takes the presses on the frame.
    bool buttonDownElsewhere(const QWidget* window)
    {
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            return false;
        if (QGuiApplication::platformName() != QLatin1String("xcb") || window->internalWinId() == 0)
            return false;
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
        if (connection == nullptr)
            return false;
        xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(
            connection, xcb_query_pointer(connection, xcb_window_t(window->internalWinId())), nullptr);
        if (reply == nullptr)
            return false;
        constexpr std::uint16_t buttons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2
            | XCB_KEY_BUT_MASK_BUTTON_3 | XCB_KEY_BUT_MASK_BUTTON_4 | XCB_KEY_BUT_MASK_BUTTON_5;
        const bool down = (reply->mask & buttons) != 0;
        std::free(reply);
        return down;
    }

    QString latin1(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

    std::string_view withoutTrailingBlanks(std::string_view text)
    {
        while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
            text.remove_suffix(1);
        return text;
    }

} // namespace

MainWindow* mainWindow() { return theWindow; }

EventQueue& eventQueue()
{
    static EventQueue queue;
    return queue;
}

std::int32_t kitTime()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return std::int32_t(clock.elapsed());
}

MainWindow::MainWindow(Qt::WindowFlags flags)
    : QMainWindow(nullptr, flags)
    , m_client(new ClientArea(this))
    , m_dragWatch(new QTimer(this))
{
    setCentralWidget(m_client);
    setContextMenuPolicy(Qt::NoContextMenu);
    m_dragWatch->setInterval(dragWatchIntervalMs);
    connect(m_dragWatch, &QTimer::timeout, this, [this] {
        if (!buttonDownElsewhere(this))
            endFrameDrag();
    });
}

QAction* MainWindow::menuAction(std::int32_t id) const
{
    for (const auto& [actionId, action] : m_actions) {
        if (actionId == id)
            return action;
    }
    return nullptr;
}

void MainWindow::addMenuCommand(std::int32_t id, const char* text)
{
    QAction* action = menuBar()->addAction(QString::fromLatin1(text));
    connect(action, &QAction::triggered, this, [id] {
        windowevent chosen;
        chosen.type = menuchosen;
        chosen.record.value1 = id;
        chosen.record.time = kitTime();
        eventQueue().postinput(chosen);
    });
    m_actions.emplace_back(id, action);
}

void MainWindow::watchExposures() { windowHandle()->installEventFilter(this); }

void MainWindow::showPictureNow() { m_client->repaint(); }

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The close box, Alt+F4 and the window menu only ask; the viewer decides.
    event->ignore();
    windowevent close;
    close.type = closerequested;
    close.record.time = kitTime();
    eventQueue().postinput(close);
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    noteFrameChange();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    noteFrameChange();
}

void MainWindow::noteFrameChange()
{
    m_lastFrameChange.start();
    if (!m_frameDragged && buttonDownElsewhere(this)) {
        m_frameDragged = true;
        m_dragWatch->start();
    }
}

void MainWindow::endFrameDrag()
{
    m_dragWatch->stop();
    m_frameDragged = false;
    m_dragEnded = true;
}

void MainWindow::completeHeld()
{
    if (!eventQueue().hasheld())
        return;

    if (m_awaitingSecondExpose) {
        waitUntil([this] { return !m_awaitingSecondExpose || m_exposedAgain.hasExpired(secondExposeTimeoutMs); },
            secondExposeTimeoutMs);
        m_awaitingSecondExpose = false;
    }

    // The drag of a border or of the title bar is one change of the window,
    // whatever number of steps the window manager takes: the viewer draws
    // once, after the button is released. Until then the client area shows
    // the picture as erased.
    if (m_frameDragged) {
        waitUntil([this] { return !buttonDownElsewhere(this); }, frameDragLimitMs);
        endFrameDrag();
    }
    if (m_dragEnded) {
        waitUntil([this] { return m_lastFrameChange.hasExpired(frameSettledMs); }, frameSettleLimitMs);
        m_dragEnded = false;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        handleExpose(static_cast<QExposeEvent*>(event)->region());
        QT_WARNING_POP
    } else if (m_modalDepth > 0 && event->type() == QEvent::Hide) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget != this && widget->isWindow())
            m_closedFrames += widget->frameGeometry();
    }
    return false;
}

void MainWindow::handleExpose(const QRegion& windowRegion)
{
    // An empty region means the window was hidden or minimised, which needs
    // no repaint.
    if (windowRegion.isEmpty()) {
        m_unexposed = true;
        m_awaitingSecondExpose = false;
        return;
    }
    if (m_unexposed) {
        m_unexposed = false;
        m_awaitingSecondExpose = true;
        m_exposedAgain.start();
    } else {
        m_awaitingSecondExpose = false;
    }

    const QRegion part = windowRegion.translated(-m_client->geometry().topLeft()) & m_client->rect();
    if (part.isEmpty() || m_opening)
        return;

    const bool modal = m_modalDepth > 0 || m_settling;
    if (m_settling)
        m_toAbsorb -= part;
    if (modal && (m_policies.empty() || m_policies.back() == ModalGuard::uncovered::kept))
        return;

    activePicture().erase(part);
    m_client->update(part);
    if (!modal)
        eventQueue().holdrepaint(repaintEvent(part.boundingRect()));
}

void MainWindow::beginModal(ModalGuard::uncovered policy)
{
    if (m_modalDepth++ == 0) {
        showPictureNow();
        m_closedFrames = QRegion();
        qApp->installEventFilter(this);
    }
    m_policies.push_back(policy);
}

void MainWindow::endModal()
{
    if (--m_modalDepth > 0) {
        m_policies.pop_back();
        return;
    }
    qApp->removeEventFilter(this);

    // The window manager takes the closed dialog's frame away a moment
    // later, and the windowing system then exposes what lay beneath. Wait for
    // that part to be exposed, so that it is absorbed here and not reported
    // as a repaint.
    const QRect clientOnScreen(m_client->mapToGlobal(QPoint(0, 0)), m_client->size());
    m_toAbsorb = (m_closedFrames & clientOnScreen).translated(-clientOnScreen.topLeft());
    m_settling = true;
    waitUntil([this] { return m_toAbsorb.isEmpty(); }, closingExposeTimeoutMs);
    m_settling = false;
    m_toAbsorb = QRegion();
    m_policies.pop_back();
}

ModalGuard::ModalGuard(uncovered policy)
{
    if (theWindow != nullptr)
        theWindow->beginModal(policy);
}

ModalGuard::~ModalGuard()
{
    if (theWindow != nullptr)
        theWindow->endModal();
}

} // namespace kit

using namespace kit;

void windowopen(const windowstylerecord& style)
{
    ensureApplication();

    // Qt has no window classes to register; what stands in their place is a
    // windowing system with a screen to put windows on.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        abortWithBox("Failed to register class - aborting.");
    if (theWindow != nullptr)
        abortWithBox("Failed to create window - aborting.");

    const menuresource* menu = nullptr;
    if (style.menuid != 0) {
        menu = findmenu(style.menuid);
        if (menu == nullptr)
            abortWithBox("Failed to create window - aborting.");
    }

    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style.flags & systemMenuBit)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style.flags & minimiseBoxBit)
        flags |= Qt::WindowMinimizeButtonHint;
    if (style.flags & maximiseBoxBit)
        flags |= Qt::WindowMaximizeButtonHint;
    if (style.flags & topmostBit)
        flags |= Qt::WindowStaysOnTopHint;

    auto* window = new MainWindow(flags);
    window->setWindowTitle(latin1(withoutTrailingBlanks(std::string_view(style.title, sizeof style.title))));
    window->setWindowIcon(findicon("ICON1"));
    if (menu != nullptr) {
        for (const menucommand& command : menu->commands)
            window->addMenuCommand(command.id, command.text);
        for (const accelerator& key : findaccelerators(style.menuid)) {
            auto* shortcut = new QShortcut(QKeySequence(key.key), window);
            const std::int32_t id = key.id;
            QObject::connect(shortcut, &QShortcut::activated, window, [window, id] {
                if (QAction* action = window->menuAction(id))
                    action->trigger();
            });
        }
    }
    if (style.flags & statusBarBit)
        window->statusBar();

    const QRect desktop = screen->geometry();
    const int width = style.width > 0 ? style.width : int(desktop.width() * 0.8);
    const int height = style.height > 0 ? style.height : int(desktop.height() * 0.8);
    const int x = style.x >= 0 ? style.x : desktop.width() / 2 - width / 2;
    const int y = style.y >= 0 ? style.y : desktop.height() / 2 - height / 2;

    // The frame is the client area plus one line of menu bar and the status
    // bar, if any; the window manager adds its borders and title bar around
    // it, and move() places the outer corner of all of that.
    window->ensurePolished();
    const int menuHeight = menu != nullptr ? window->menuBar()->sizeHint().height() : 0;
    const int statusHeight = (style.flags & statusBarBit) ? window->statusBar()->sizeHint().height() : 0;
    window->resize(width, height + menuHeight + statusHeight);
    window->move(x, y);

    window->winId();
    if (window->windowHandle() == nullptr) {
        delete window;
        abortWithBox("Failed to create window - aborting.");
    }
    theWindow = window;
    window->watchExposures();

    if (style.flags & hiddenBit) {
        // Nothing is on the desktop to wait for; the picture takes the size
        // that the client area will have once the window is shown.
        if (style.flags & fixedFrameBit)
            window->setFixedSize(window->size());
        activePicture().resize(width, height);
        eventQueue().clearheld();
        return;
    }

    window->setOpening(true);
    ClientArea* client = window->clientArea();
    client->setFocus(Qt::OtherFocusReason);
    if (style.flags & maximisedBit)
        window->showMaximized();
    else
        window->showNormal();
    window->activateWindow();
    waitUntil([window] { return window->windowHandle()->isExposed(); }, mapTimeoutMs);

    // The menu bar may take another height than it asked for; the client
    // area is what must have the size the record gives.
    if (!(style.flags & maximisedBit) && client->size() != QSize(width, height)) {
        window->resize(window->width() + width - client->width(), window->height() + height - client->height());
        waitUntil([client, width, height] { return client->size() == QSize(width, height); }, resizeTimeoutMs);
    }
    if (style.flags & fixedFrameBit)
        window->setFixedSize(window->size());

    QCoreApplication::processEvents();
    Picture& picture = activePicture();
    if (picture.width() != client->width() || picture.height() != client->height())
        picture.resize(client->width(), client->height());
    window->showPictureNow();

    // The whole client area is white and counts as painted: the first
    // picture is the one the viewer draws.
    eventQueue().clearheld();
    window->setOpening(false);
}

void wmessage(std::int32_t& type, messagerecord& record)
{
    // What the viewer drew since the last call goes to the screen. Whatever
    // the windowing system has delivered meanwhile is taken in first, so that
    // the pieces of one exposure make a single repaint.
    if (theWindow != nullptr)
        theWindow->clientArea()->update();
    QCoreApplication::processEvents();

    windowevent event;
    for (;;) {
        if (theWindow != nullptr)
            theWindow->completeHeld();
        if (eventQueue().take(event))
            break;
        if (theWindow == nullptr) {
            std::fprintf(stderr, "%s: wmessage: no window is open, so no event can come\n",
                         program_invocation_short_name);
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    type = event.type;
    record = event.record;
}

void windowclose()
{
    if (theWindow == nullptr)
        return;
    MainWindow* window = theWindow;
    theWindow = nullptr;
    window->hide();
    delete window;
    eventQueue().clear();
    QCoreApplication::processEvents();
}

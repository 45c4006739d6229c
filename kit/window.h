#pragma once

// The main window of the kit: a frame with the menu bar of the viewer's menu
// and a client area that shows the picture. Every event the viewer may see is
// turned into a kit event here and queued for wmessage.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QRegion>

#include <cstdint>
#include <vector>

#include "event_queue.h"
#include "kit.h"
#include "modal_guard.h"

class QAction;
class QTimer;

namespace kit {

// The client area: it copies the picture to the screen and reports keys,
// mouse presses and changes of size.
class ClientArea : public QWidget {
public:
    explicit ClientArea(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class MainWindow : public QMainWindow {
public:
    explicit MainWindow(Qt::WindowFlags flags);

    ClientArea* clientArea() const { return m_client; }

    // The action of a menu item, or nullptr.
    QAction* menuAction(std::int32_t id) const;
    void addMenuCommand(std::int32_t id, const char* text);

    // Watches the exposures of the native window; called once it exists.
    void watchExposures();

    // While opening, exposures are neither erased nor reported: the whole
    // client area is white and the first picture is the viewer's own draw.
    void setOpening(bool opening) { m_opening = opening; }

    // Copies the picture to the screen now.
    void showPictureNow();

    void beginModal(ModalGuard::uncovered policy);
    void endModal();

    // Before wmessage hands out a held repaint or resize: lets the rest of
    // the same change arrive and join it, so that one change of the window
    // is drawn once. Every wait is bounded.
    void completeHeld();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleExpose(const QRegion& windowRegion);
    void noteFrameChange();
    void endFrameDrag();

    ClientArea* m_client;
    std::vector<std::pair<std::int32_t, QAction*>> m_actions;
    bool m_opening = false;

    int m_modalDepth = 0;
    std::vector<ModalGuard::uncovered> m_policies;
    // The frames of the dialogs that closed while a guard stood, in global
    // coordinates, and the part of the client area whose closing expose is
    // still to be absorbed.
    QRegion m_closedFrames;
    QRegion m_toAbsorb;
    bool m_settling = false;

    // A window that comes back from minimised (or hidden) is exposed twice:
    // Qt reports an expose as soon as it is mapped, and the X server's own
    // follows once the window manager has shown it (openbox takes about
    // 150 ms). The second is awaited for a short time after the first.
    bool m_unexposed = true;
    bool m_awaitingSecondExpose = false;
    QElapsedTimer m_exposedAgain;

    // The frame moved or changed size while a pointer button was down that
    // the application never saw pressed: the window manager drags the
    // frame's border or title bar. A timer watches for the release, so that
    // a press that ended unnoticed holds nothing later.
    bool m_frameDragged = false;
    bool m_dragEnded = false;
    QTimer* m_dragWatch;
    QElapsedTimer m_lastFrameChange;
};

// The main window while it is open, else nullptr.
MainWindow* mainWindow();

// The events waiting for wmessage.
EventQueue& eventQueue();

// Milliseconds since the kit started, for events that carry no time of the
// windowing system.
std::int32_t kitTime();

} // namespace kit

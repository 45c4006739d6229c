#pragma once

// The main window of the kit: a frame with the menu bar of the viewer's menu
// and a client area that shows the picture. Every event the viewer may see is
// turned into a kit event here and queued for wmessage.

#include <QMainWindow>
#include <QRegion>

#include <cstdint>
#include <vector>

#include "event_queue.h"
#include "kit.h"
#include "modal_guard.h"

class QAction;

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

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleExpose(const QRegion& windowRegion);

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
};

// The main window while it is open, else nullptr.
MainWindow* mainWindow();

// The events waiting for wmessage.
EventQueue& eventQueue();

// Milliseconds since the kit started, for events that carry no time of the
// windowing system.
std::int32_t kitTime();

} // namespace kit

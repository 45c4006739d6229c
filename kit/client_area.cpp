/*
 * Turns Qt's events on the client area into the records that the viewer reads. Painting copies the
 * active picture to the screen and queues nothing, while the resize, key and mouse handlers each
 * fill a windowevent and pass it to eventQueue(). A resize goes into the held slot and the others
 * join the waiting input, so a resize can be taken before a key that was pressed earlier.
 */
#include "window.h"

#include "picture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kit {

namespace {

    bool isModifierOnly(int key)
    {
        switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_Mode_switch:
            return true;
        default:
            return false;
        }
    }

    std::int32_t modifierBits(Qt::KeyboardModifiers modifiers)
    {
        // The bits add up: Ctrl and Alt together give 2 + 4 = 6.
        return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
            | (modifiers & Qt::AltModifier ? 4 : 0);
    }

    std::int32_t buttonNumber(Qt::MouseButton button)
    {
        switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 3;
        default:
            return 0;
        }
    }

} // namespace

ClientArea::ClientArea(QWidget* parent)
    : QWidget(parent)
{
    // Qt then leaves the background uncleared, so paintEvent must cover every pixel of the part it
    // is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ClientArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QImage& image = activePicture().image();
    const QRect part = event->rect();
    // White shows wherever the image is null or does not reach.
    painter.fillRect(part, Qt::white);
    if (!image.isNull())
        painter.drawImage(part.topLeft(), image, part);
}

void ClientArea::resizeEvent(QResizeEvent* event)
{
    const QSize size = event->size();
    Picture& picture = activePicture();
    // The picture takes its new size before the event is queued, so whoever takes the event draws
    // on a picture that already fits.
    if (picture.width() != size.width() || picture.height() != size.height())
        picture.resize(size.width(), size.height());
    update();

    windowevent resize;
    resize.type = resized;
    resize.record.value1 = size.width();
    resize.record.value2 = size.height();
    resize.record.time = kitTime();
    eventQueue().holdresize(resize);
}

void ClientArea::keyPressEvent(QKeyEvent* event)
{
    // Shift, Ctrl and Alt on their own are part of a later key (the Alt of
    // Alt+X), not a key of their own.
    if (isModifierOnly(event->key()))
        return;

    windowevent key;
    key.type = keypressed;
    key.record.value1 = event->key();
    // The first UTF-16 unit of the text, or 0 for a key that yields none, such as an arrow.
    key.record.value2 = event->text().isEmpty() ? 0 : event->text().at(0).unicode();
    key.record.value3 = modifierBits(event->modifiers());
    key.record.time = std::int32_t(event->timestamp());
    eventQueue().postinput(key);
}

void ClientArea::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const Picture& picture = activePicture();

    windowevent press;
    press.type = mousepressed;
    press.record.value1 = buttonNumber(event->button());
    press.record.value2 = modifierBits(event->modifiers());
    press.record.x = at.x();
    press.record.y = at.y();
    // A zero scale would divide by zero; gx and gy then stay 0.
    if (picture.scalex() != 0.0 && picture.scaley() != 0.0) {
        press.record.gx = float(picture.unitleft() + at.x() / picture.scalex());
        // Pixel rows count down from the top, units up from the bottom: in a picture 100 high, y =
        // 99 gives unitbottom itself.
        press.record.gy = float(picture.unitbottom() + (picture.height() - 1 - at.y()) / picture.scaley());
    }
    press.record.time = std::int32_t(event->timestamp());
    eventQueue().postinput(press);
}

} // namespace kit

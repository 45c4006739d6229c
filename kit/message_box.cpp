#include "application.h"
#include "kit.h"
#include "modal_guard.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>

namespace {

// The windowing system's message box copies its caption, its text and its
// buttons to the clipboard on Ctrl+C, so that a user can pass a failure on
// word for word.
class CopyableBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Copy)) {
            const QString rule = QStringLiteral("---------------------------\n");
            QGuiApplication::clipboard()->setText(rule + windowTitle() + "\n" + rule + text() + "\n" + rule
                + QStringLiteral("OK\n") + rule);
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

} // namespace

void wmessagebox(std::string_view text, std::string_view caption, boxicon icon)
{
    kit::ensureApplication();

    // Nothing draws the client area again while the box is up, so what the
    // box uncovers stays white, and the box leaves no repaint behind.
    kit::ModalGuard guard(kit::ModalGuard::uncovered::erased);

    CopyableBox box(icon == boxicon::information ? QMessageBox::Information : QMessageBox::Critical,
                    QString::fromLatin1(caption.data(), qsizetype(caption.size())),
                    QString::fromLatin1(text.data(), qsizetype(text.size())), QMessageBox::Ok);

    // The box has no owner and does not disable the main window; the window
    // keeps taking input into its queue, but the caller answers none of it
    // before the box is closed.
    box.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    box.raise();
    box.activateWindow();
    loop.exec();
}

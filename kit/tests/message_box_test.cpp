// The windowing system's message box as the kit shows it: no owner, the
// icon asked for, one OK button, the text and caption as given; and Ctrl+C
// copies what it says.

#include "kit.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct SeenBox {
    bool found = false;
    bool hasOwner = true;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool okIsAButton = false;
    QString title, text, copied;
};

// How long the box may take to come up before the test gives up on it.
constexpr int boxTimeoutMs = 5000;
constexpr int boxPollMs = 10;

// Looks for the box until it is up, then copies its text and presses OK. A
// box that never comes up fails the test at the bound, and the event loops
// that wait for it are ended, so that the test does not hang.
class BoxInspector {
public:
    explicit BoxInspector(SeenBox& seen)
        : m_seen(seen)
    {
        m_clock.start();
        m_poll.setInterval(boxPollMs);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { look(); });
        m_poll.start();
    }

private:
    void look()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible())
                continue;
            m_seen.found = true;
            m_seen.hasOwner = box->parentWidget() != nullptr;
            m_seen.icon = box->icon();
            m_seen.buttons = int(box->buttons().size());
            m_seen.okIsAButton = box->button(QMessageBox::Ok) != nullptr;
            m_seen.title = box->windowTitle();
            m_seen.text = box->text();
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            m_seen.copied = QGuiApplication::clipboard()->text();
            box->button(QMessageBox::Ok)->click();
        }
        if (m_seen.found) {
            m_poll.stop();
        } else if (m_clock.hasExpired(boxTimeoutMs)) {
            m_poll.stop();
            ADD_FAILURE() << "no message box came up within " << boxTimeoutMs << " ms";
            QCoreApplication::exit(1);
        }
    }

    SeenBox& m_seen;
    QTimer m_poll;
    QElapsedTimer m_clock;
};

struct BoxCase {
    const char* name;
    boxicon icon;
    QMessageBox::Icon expected;
};

class MessageBox : public testing::TestWithParam<BoxCase> { };

TEST_P(MessageBox, ShowsTextIconAndOneOk)
{
    SeenBox seen;
    BoxInspector inspector(seen);
    wmessagebox("The range file \"ranges.txt\" cannot be read:\nline 2: not a number", "Error", GetParam().icon);

    ASSERT_TRUE(seen.found);
    EXPECT_FALSE(seen.hasOwner);
    EXPECT_EQ(seen.icon, GetParam().expected);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_TRUE(seen.okIsAButton);
    EXPECT_EQ(seen.title, "Error");
    EXPECT_EQ(seen.text, "The range file \"ranges.txt\" cannot be read:\nline 2: not a number");
    EXPECT_TRUE(seen.copied.contains("Error\n")) << seen.copied.toStdString();
    EXPECT_TRUE(seen.copied.contains("line 2: not a number\n")) << seen.copied.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Icons, MessageBox,
    testing::Values(BoxCase { "Information", boxicon::information, QMessageBox::Information },
        BoxCase { "Stop", boxicon::stop, QMessageBox::Critical }),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

} // namespace

// The windowing system's message box as the kit shows it: no owner, the
// icon asked for, one OK button, the text and caption as given; and Ctrl+C
// copies what it says.

#include "kit.h"

#include <QApplication>
#include <QClipboard>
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

// Looks at the box once it is up, copies its text and presses OK.
void inspectAndClose(SeenBox& seen)
{
    QTimer::singleShot(20, [&seen] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible())
                continue;
            seen.found = true;
            seen.hasOwner = box->parentWidget() != nullptr;
            seen.icon = box->icon();
            seen.buttons = int(box->buttons().size());
            seen.okIsAButton = box->button(QMessageBox::Ok) != nullptr;
            seen.title = box->windowTitle();
            seen.text = box->text();
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            seen.copied = QGuiApplication::clipboard()->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
}

struct BoxCase {
    const char* name;
    boxicon icon;
    QMessageBox::Icon expected;
};

class MessageBox : public testing::TestWithParam<BoxCase> { };

TEST_P(MessageBox, ShowsTextIconAndOneOk)
{
    SeenBox seen;
    inspectAndClose(seen);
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

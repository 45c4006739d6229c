// The main of every test that may touch Qt: one QApplication for the whole
// run (offscreen in CTest), then the GoogleTest cases.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

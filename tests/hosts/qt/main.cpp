#include <QCoreApplication>

#include <gtest/gtest.h>

// The host's waits run nested event loops, which need the application object.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

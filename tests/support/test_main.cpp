// The main of every GoogleTest binary of the project. Boxes are recorded, not
// shown, unless a test installs a hook of its own.
#include <gtest/gtest.h>

#include <clocale>

#include "boxes.h"

namespace prozel_test {
std::vector<Box>& RecordedBoxes() {
    static std::vector<Box> boxes;
    return boxes;
}

void RecordBoxes() {
    SetModalBoxHook([](const std::string& title, const std::string& text) {
        RecordedBoxes().push_back({title, text});
    });
}
}  // namespace prozel_test

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    testing::InitGoogleTest(&argc, argv);
    prozel_test::RecordBoxes();
    return RUN_ALL_TESTS();
}

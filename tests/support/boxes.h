// Boxes recorded by the tests' default modal-box hook.
#pragma once

#include <string>
#include <vector>

#include "Dialogs.h"

namespace prozel_test {
struct Box {
    std::string title;
    std::string text;
};
std::vector<Box>& RecordedBoxes();
// (Re)installs the recording hook.
void RecordBoxes();
}  // namespace prozel_test

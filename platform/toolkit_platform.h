// The GUI toolkit's command line, with the display platform Quillbox works
// on, decided before the toolkit starts.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Which of the toolkit's display platforms to start on.
struct ToolkitPlatform {
    // False when there is no display Quillbox can work on.
    bool usable = false;
    // The platform to ask the toolkit for; empty leaves the choice to it.
    std::string name;
    // Why it is not usable, in one line for standard error.
    std::string problem;
};

// Decides from the environment, before the toolkit starts: the toolkit left
// to itself would take a desktop's native platform over the one whose
// windows the rest of the platform layer can reach.
ToolkitPlatform ChooseToolkitPlatform();

// The program's arguments with the chosen platform added, in the form the
// toolkit's application object takes (and keeps referring to, so this must
// outlive it).
class ToolkitArguments {
public:
    ToolkitArguments(int argc, char** argv, const ToolkitPlatform& platform);
    ToolkitArguments(const ToolkitArguments&) = delete;
    ToolkitArguments& operator=(const ToolkitArguments&) = delete;

    int& Count() { return count_; }
    char** Values() { return pointers_.data(); }

private:
    std::vector<std::string> values_;
    std::vector<char*> pointers_;
    int count_ = 0;
};

} // namespace platform

// Quillbox's start-up and main loop.
#pragma once

#include <QString>

// "1.2 (Build 97)", shown by the about box.
QString VersionText();

// Starts Quillbox (or one of its helper modes) and never returns.
int RunQuillbox(int argc, char** argv);

// Quillbox's start-up and main loop.
#pragma once

// Starts Quillbox (or one of its helper modes) and never returns.
int RunQuillbox(int argc, char** argv);

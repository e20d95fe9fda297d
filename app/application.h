// Quillbox's start-up and main loop.
#pragma once

int RunQuillbox(int argc, char** argv);

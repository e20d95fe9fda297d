// Program entry point.
#include "app/application.h"

int main(int argc, char** argv)
{
    return RunQuillbox(argc, argv);
}

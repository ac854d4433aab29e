// The programs' main(): everything else happens in the layer's entry point.
#include "platform/ui/WinApp.h"

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }

// The rallux program's entry: everything it does is runRallux's.
#include "app/Program.h"

int main(int argc, char** argv) { return runRallux(argc, argv); }

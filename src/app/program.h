#pragma once

// The whole program: the single-instance guard, the windows, the message loop.
int runBrivela(int argc, char **argv);

/*
 * Entry point: passes the arguments to runBrivela and returns its result.
 */
#include "app/program.h"

int main(int argc, char **argv) { return runBrivela(argc, argv); }

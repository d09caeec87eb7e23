/*
 * Hands the command line and runner::run to run_main, whose result becomes the exit status.
 */
#include "runner/session.h"

int main(int argc, char** argv) {
    return kavrin::run_main(argc, argv, kavrin::runner::run);
}

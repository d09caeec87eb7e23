/*
 * Hands the command line and chain::run to run_main, whose result becomes the exit status.
 */
#include "random/chain.h"

int main(int argc, char** argv) {
    return kavrin::run_main(argc, argv, kavrin::chain::run);
}

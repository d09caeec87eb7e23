/*
 * Hands the command line and the pass's run() to run_main().
 */
#include "front/driver.h"

int main(int argc, char** argv) {
    return kavrin::run_main(argc, argv, kavrin::front::run);
}

/*
 * Program entry; passes the arguments to updaterMain and returns its exit code.
 */
#include "updatermain.h"

int main(int argc, char **argv)
{
    return updaterMain(argc, argv);
}

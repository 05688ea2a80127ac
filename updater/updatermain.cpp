#include "updatermain.h"

int updaterMain(int, char **)
{
    return 0;
}

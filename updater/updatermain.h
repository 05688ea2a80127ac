#pragma once

// The whole updater process from start-up to its end, so that tests can run it in-process.
int updaterMain(int argc, char **argv);

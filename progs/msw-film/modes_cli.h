// msw-film modes, the film's modes with exchange: its command line beside the magnetostatic waves'.
#pragma once

// Runs `msw-film modes ...` (argv[1] is "modes") and returns the exit status.
int modes_main(int argc, char** argv);

// msw-film antenna: the signal between two antennas on the film, and an antenna's excitation.
#pragma once

// Runs `msw-film antenna ...` (argv[1] is "antenna") and returns the exit status.
int antenna_main(int argc, char** argv);

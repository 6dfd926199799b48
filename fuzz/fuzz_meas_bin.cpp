// Compiles the shared measurement-file target from fuzz_meas.inc with FUZZ_BINARY set to 1.
#define FUZZ_BINARY 1
#include "fuzz_meas.inc"

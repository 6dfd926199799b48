// Compiles the shared measurement-file target from fuzz_meas.inc with FUZZ_BINARY set to 0.
#define FUZZ_BINARY 0
#include "fuzz_meas.inc"

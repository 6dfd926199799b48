#pragma once
// The ring exported as a measurement file of the binary variant, "SR00000.FDT"
// in the program folder, and opened like a file chosen in File > Open.
#include <string>

namespace realtime {

std::string RealExportPath();
// The file's bytes (tests, and the export itself).
std::string GetRealExportBytes();
// Deletes the export's old files, writes the new one whole and hands it to
// the loader; a failure shows UI text 11107 and opens nothing.
void subRealAnalyzeExport();

}  // namespace realtime

#pragma once
// Reading the recorder's settings at the start of an on-line monitor session:
// units, header texts, channels with their alarms, digital inputs and display
// groups, read over the link by the register map into the link slot's tables,
// then written as the header of a new measurement file and event file that
// stay open for the session's records.
#include <string>
#include <vector>

#include "link/regmap.h"

namespace reclink {

// The register-map entries the settings read and the monitor poll address.
const std::vector<RegNeed>& MonitorRegNeeds();

bool FuncComSettingRead();
// "S" + n + ".FDT" for the first n from 100000 whose S and A files are both
// absent from the program folder; empty when there is none.
std::string GetComFileName();

bool FuncComUnitRead();
bool FuncComPilcRead();
bool FuncComChannelRead();
bool FuncComDiRead();
bool FuncComGroupRead();

// Closes files 1 and 2 of the session when they are open.
void subComFilesClose();

}  // namespace reclink

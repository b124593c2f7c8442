// In a program of the benchmark, the scan named CUSTOMIZER_FORCED_SCAN in place
// of the fastest one (datafile/fastest_line_scan.cpp, which the linker then
// leaves out), so that each scan is measured in whole runs. The benchmark runs
// only the programs of the scans this machine has.
#include <cstdlib>
#include <string_view>

#include "datafile/line_scan.h"

const LineScan& fastestLineScan() {
  for (const LineScan& scan : lineScansOfThisMachine()) {
    if (std::string_view(scan.name) == CUSTOMIZER_FORCED_SCAN) return scan;
  }
  std::abort();
}

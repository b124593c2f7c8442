/*
 * Takes the last of this machine's scans; the list mustn't be empty.
 */
#include "datafile/line_scan.h"

const LineScan& fastestLineScan() {
  return lineScansOfThisMachine().back();
}

// The scan in plain code, for processors without vectors the program uses: not a
// window of masks at a time, which costs plain code dear, but a line at a time,
// looking at the bytes that start each line; comments go by a word of eight
// bytes at a time, each line end in a word looked at together with the byte
// after it. It stops where a LineScan does.
#pragma once

#include <cstddef>
#include <cstdint>

#include "datafile/scan_stop.h"

ScanStop plainScan(const std::uint8_t* block, std::size_t from, std::size_t length,
                   ScanPlace& place);

std::size_t plainLineEnd(const std::uint8_t* block, std::size_t from, std::size_t length);

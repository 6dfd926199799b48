#pragma once
// The plan of a build: where each channel's values sit in a record and how
// the kernels pick them up, worked out once from the channel tables.
#include <array>
#include <cstdint>
#include <vector>

#include "core/state.h"

namespace core::opl {

// Where each channel's values sit in a record. For binary records the
// sources are word indexes after the time (digital inputs: bit masks of the
// status word); for text records they are field indexes.
struct Plan {
  struct Src {
    int out;  // channel position, 0-based
    int src;
  };
  struct Di {
    int out;
    int a, b;  // binary: bit masks (0 = no such bit); text: field indexes
  };
  int channels = 0;
  std::vector<Src> pairs, singles;
  std::vector<Di> dis;
  std::vector<std::int16_t> fieldDecimals;  // text: per field (0 for a DI field)
  std::vector<int> fieldDrop;               // text: per field, index of the separator or -1
  int diWord = -1;                          // binary: word index of the status word
  int values = 0;                           // words (binary) or fields (text) per record
  // text: runs of four fields converted side by side: first field, and per
  // byte of the four fields where it comes from (-1: a blank in front).
  struct Quad {
    int first;
    std::array<signed char, 32> from;
  };
  std::vector<Quad> quads;
  std::vector<int> loose;  // text: fields in no run
  // text, where the processor has 64-byte vectors: runs of eight fields,
  // the byte each byte comes from (of 64) and the bytes from nowhere.
  struct Oct {
    int first;
    std::array<signed char, 64> from;
    std::uint64_t pad;
  };
  std::vector<Oct> octs;
  std::vector<int> octLoose;  // text: fields in no run of eight
  // The level-1 point eight words (four channels) at a time, straight from
  // the record's words (binary: the analog channels) or the fields' values
  // (text: every channel): where the first source word of a block lies (in
  // bytes) and which bytes go where. Channels past the blocks are done one
  // by one (tail).
  struct Block {
    int from;
    std::array<signed char, 16> shuffle;
  };
  std::vector<Block> blocks;
  // The same sixteen channels at a time from 64 bytes, where the processor
  // has 64-byte vectors; blocks then go on after the channels these cover.
  struct WideBlock {
    int from;
    std::array<signed char, 64> shuffle;
  };
  std::vector<WideBlock> wideBlocks;
  // With 64-byte vectors the channels past the last block as one more, of
  // which only the first tailWords words are stored (0: none).
  Block tailBlock{};
  int tailWords = 0;
  std::vector<Src> tailPairs, tailSingles;
  std::vector<Di> tailDis;                 // text
  std::vector<std::int16_t> diMasks;       // binary: per word of the digital inputs' part of the point
};

// The plan for the records of f; false when f's tables do not describe
// records the build can read (or the records are shorter than their fields).
bool MakePlan(const FileRec& f, bool binary, Plan& p);

}  // namespace core::opl

// Turns the rows of a decoder as a TIFF Orientation tag asks (1 to 8), so
// that the written image stands as it should. A mirrored row is turned on
// the fly. A flip or a rotation needs the whole page before its first row:
// the page is stored once, in memory when small and otherwise in an
// anonymous temporary file, and the turned rows are then gathered from it
// a band at a time, so that memory stays within a fixed budget whatever
// the page's size.
#ifndef SHIFRODEL_IMAGING_ORIENTED_DECODER_H_
#define SHIFRODEL_IMAGING_ORIENTED_DECODER_H_

#include <cstddef>
#include <memory>

#include "imaging/image_decoder.h"
#include "platform/file_system.h"

namespace shifrodel {

// The memory that a flipped or rotated page takes at most, whatever its
// size.
inline constexpr std::size_t kTurnedPageMemory = std::size_t{16} << 20;

// The source itself for orientation 1. A flipped or rotated page keeps its
// buffers within `memory` (each holds at least one row, which passes only a
// budget far smaller than kTurnedPageMemory), and goes into a temporary
// file of `fs` when larger than a quarter of it; the turned decoder's
// ReadRows throws std::bad_alloc when that file cannot be created, written
// or read back.
std::unique_ptr<ImageDecoder> OrientDecoder(std::unique_ptr<ImageDecoder> source, int orientation,
                                            FileSystem& fs, std::size_t memory = kTurnedPageMemory);

}  // namespace shifrodel

#endif  // SHIFRODEL_IMAGING_ORIENTED_DECODER_H_

// The check of a re-encoded TIFF file against its original before it may
// take the original's place: the same pages, the same tags byte for byte
// (the encoding tags aside, the EXIF, GPS and Interoperability directories
// compared entry by entry), and samples that decode to the fingerprints
// taken from the original while it was encoded.
#ifndef SHIFRODEL_REPACK_TIFF_TIFF_COMPARE_H_
#define SHIFRODEL_REPACK_TIFF_TIFF_COMPARE_H_

#include <cstdint>
#include <vector>

#include "platform/file_system.h"
#include "repack/tiff/tiff_ifd.h"
#include "repack/tiff/tiff_page_plan.h"
#include "text/result.h"

namespace shifrodel {

// Succeeds when `copy` holds everything `original` holds. Fails, saying
// why, on the first difference or when `copy` cannot be read.
Result<void> CompareTiffCopy(File& original, const TiffLayout& layout,
                             const std::vector<TiffPagePlan>& plans,
                             const std::vector<std::uint64_t>& digests, File& copy);

}  // namespace shifrodel

#endif  // SHIFRODEL_REPACK_TIFF_TIFF_COMPARE_H_

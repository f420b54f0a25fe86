// The reader of a TIFF file's directory chain, classic and BigTIFF, in
// either byte order, bounded in entries and pages and safe against loops.
#include "repack/tiff/tiff_ifd.h"

#include <cstdio>
#include <set>

#include "imaging/file_bytes.h"
#include "repack/tiff/tiff_byte_order.h"

namespace shifrodel {
namespace {

// Far more than any real file has; a damaged count stops here.
constexpr std::uint64_t kMaxEntries = 4096;
// The main chain's cap: a chain that still points on after this many pages fails.
constexpr std::size_t kMaxPages = 65536;

// Fills one layout. The visited set spans the whole read, so an offset met twice, whether in the
// main chain or as a pointed-to directory, fails as a loop. Pointed-to directories go into
// layout.subdirectories and entries refer to them by index.
class LayoutReader {
 public:
  LayoutReader(File& file, TiffLayout& layout)
      : file_(file), layout_(layout), order_(layout.big_endian) {}

  // Reads the directory at `offset` with the directories it points to.
  Result<void> ReadIfd(std::uint64_t offset, bool in_main_chain, TiffIfd* ifd) {
    // Marked before anything is read, so a directory whose next or EXIF pointer leads back to
    // itself fails at once.
    if (!visited_.insert(offset).second) return Fail("the directories point back to each other");
    // Classic directories have a 2-byte count, 12-byte entries and 4-byte fields; BigTIFF has 8,
    // 20 and 8.
    const int count_size = layout_.bigtiff ? 8 : 2;
    const int entry_size = layout_.bigtiff ? 20 : 12;
    const int field_size = layout_.bigtiff ? 8 : 4;
    std::uint8_t head[8];
    // An offset below 8 would point into the header.
    if (offset < 8 || !ReadAt(file_, offset, head, count_size)) {
      return Fail("a directory lies outside the file");
    }
    const std::uint64_t count = order_.Get(head, count_size);
    if (count > kMaxEntries) return Fail("a directory holds " + std::to_string(count) + " entries");
    // Includes the trailing next-directory field: 10 classic entries take 10*12 + 4 = 124 bytes
    // after the 2-byte count.
    const std::uint64_t table_size = count * entry_size + field_size;
    if (offset + count_size + table_size > layout_.file_size) {
      return Fail("a directory runs past the end of the file");
    }
    std::vector<std::uint8_t> table(table_size);
    if (!ReadAt(file_, offset + count_size, table.data(), table.size())) {
      return Fail("a directory cannot be read");
    }
    ifd->offset = offset;
    ifd->next = order_.Get(table.data() + count * entry_size, field_size);
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint8_t* raw = table.data() + i * entry_size;
      TiffEntry entry;
      entry.tag = order_.Get16(raw);
      entry.type = order_.Get16(raw + 2);
      entry.count = order_.Get(raw + 4, field_size);
      const int type_size = TiffTypeSize(entry.type);
      // The entry's last field, after tag (2), type (2) and count (field_size), which holds either
      // the value or its offset.
      const std::uint64_t field_offset = offset + count_size + i * entry_size + 4 + field_size;
      if (type_size == 0) {
        // A value of unknown size cannot be located; the caller refuses it.
        entry.value_offset = field_offset;
      } else {
        // Each value takes at least a byte, so a count above the file size cannot lie inside the
        // file.
        if (entry.count > layout_.file_size) {
          return Fail("the value of " + TagText(entry.tag) + " lies outside the file");
        }
        entry.value_size = entry.count * static_cast<std::uint64_t>(type_size);
        // A value that fits the field is stored in it: in a classic file SHORT with count 2 (4
        // bytes) is inline, while count 3 (6 bytes) lies at the offset the field holds.
        entry.value_offset = entry.value_size <= static_cast<std::uint64_t>(field_size)
                                 ? field_offset
                                 : order_.Get(raw + 4 + field_size, field_size);
        // Checked by subtraction after bounding value_offset, so the sum of offset and size is
        // never formed and cannot wrap.
        if (entry.value_offset > layout_.file_size ||
            entry.value_size > layout_.file_size - entry.value_offset) {
          return Fail("the value of " + TagText(entry.tag) + " lies outside the file");
        }
      }
      ifd->entries.push_back(entry);
    }
    // Pointers are followed only after every entry is stored: EXIF and GPS from main-chain
    // directories, Interoperability from the directories they point to. A pointer whose count is
    // not 1 is not followed.
    for (TiffEntry& entry : ifd->entries) {
      const bool pointer = in_main_chain ? entry.tag == kTagExifIfd || entry.tag == kTagGpsIfd
                                         : entry.tag == kTagInteroperabilityIfd;
      if (!pointer || entry.count != 1) continue;
      const auto target = ReadTiffUint(file_, layout_, entry);
      if (!target) continue;  // not an integer: the caller refuses it
      TiffIfd sub;
      if (Result<void> read = ReadIfd(*target, false, &sub); !read) return read;
      // The index is taken after the recursive read, so an Interoperability directory lands in the
      // list before the EXIF directory that points to it.
      entry.subdirectory = static_cast<int>(layout_.subdirectories.size());
      layout_.subdirectories.push_back(std::move(sub));
    }
    return {};
  }

 private:
  File& file_;
  TiffLayout& layout_;
  TiffByteOrder order_;
  std::set<std::uint64_t> visited_;
};

}  // namespace

// A return of 0 makes ReadIfd leave value_size at 0 and point value_offset at the entry's field.
int TiffTypeSize(std::uint16_t type) {
  switch (type) {
    case 1:  // BYTE
    case 2:  // ASCII
    case 6:  // SBYTE
    case 7:  // UNDEFINED
      return 1;
    case 3:  // SHORT
    case 8:  // SSHORT
      return 2;
    case 4:   // LONG
    case 9:   // SLONG
    case 11:  // FLOAT
    case 13:  // IFD
      return 4;
    case 5:   // RATIONAL
    case 10:  // SRATIONAL
    case 12:  // DOUBLE
    case 16:  // LONG8
    case 17:  // SLONG8
    case 18:  // IFD8
      return 8;
    default:
      return 0;
  }
}

// The first entry with the tag in stored order, or nullptr when there is none.
const TiffEntry* TiffIfd::Find(std::uint16_t tag) const {
  for (const TiffEntry& e : entries) {
    if (e.tag == tag) return &e;
  }
  return nullptr;
}

std::string TagText(std::uint16_t tag) { return "tag " + std::to_string(tag); }

// Only unsigned integer types are read; signed, rational and unknown types, an index at or past
// count, or a failed read give nullopt. The value is widened to 64 bits.
std::optional<std::uint64_t> ReadTiffUint(File& file, const TiffLayout& layout,
                                          const TiffEntry& entry, std::uint64_t index) {
  int size;
  switch (entry.type) {
    case 1:
      size = 1;
      break;
    case kTypeShort:
      size = 2;
      break;
    case kTypeLong:
    case kTypeIfd:
      size = 4;
      break;
    case kTypeLong8:
    case kTypeIfd8:
      size = 8;
      break;
    default:
      return std::nullopt;
  }
  if (index >= entry.count) return std::nullopt;
  std::uint8_t raw[8];
  // value_offset already points into the entry for inline values, so inline and out-of-line values
  // are read the same way.
  if (!ReadAt(file, entry.value_offset + index * size, raw, size)) return std::nullopt;
  return TiffByteOrder(layout.big_endian).Get(raw, size);
}

Result<TiffLayout> ReadTiffLayout(File& file) {
  const std::int64_t size = file.Size();
  std::uint8_t header[16];
  // Eight bytes hold the classic header; the 16-byte buffer leaves room for the BigTIFF header
  // read below.
  if (size < 8 || !ReadAt(file, 0, header, 8)) {
    return Fail("not a TIFF file");
  }
  TiffLayout layout;
  layout.file_size = static_cast<std::uint64_t>(size);
  if (header[0] == 'I' && header[1] == 'I') {
    layout.big_endian = false;
  } else if (header[0] == 'M' && header[1] == 'M') {
    layout.big_endian = true;
  } else {
    return Fail("not a TIFF file");
  }
  const TiffByteOrder order(layout.big_endian);
  const std::uint16_t version = order.Get16(header + 2);
  std::uint64_t first;
  // Version 42 has a 4-byte first offset at byte 4; version 43 is accepted only with offset size 8
  // and a zero reserved word, and its first offset is 8 bytes at byte 8.
  if (version == 42) {
    first = order.Get32(header + 4);
  } else if (version == 43 && size >= 16 && ReadAt(file, 0, header, 16) &&
             order.Get16(header + 4) == 8 && order.Get16(header + 6) == 0) {
    layout.bigtiff = true;
    first = order.Get64(header + 8);
  } else {
    return Fail("not a TIFF file");
  }

  LayoutReader reader(file, layout);
  // The chain ends at a next offset of 0; an offset met again fails inside ReadIfd.
  for (std::uint64_t offset = first; offset != 0;) {
    // Checked before each read, so a chain of exactly kMaxPages pages whose last next offset is 0
    // is still accepted.
    if (layout.pages.size() == kMaxPages) {
      return Fail("more than " + std::to_string(kMaxPages) + " pages");
    }
    TiffIfd page;
    if (Result<void> read = reader.ReadIfd(offset, true, &page); !read) {
      return Fail(read.TakeWhy());
    }
    offset = page.next;
    layout.pages.push_back(std::move(page));
  }
  // A first offset of 0 leaves no page.
  if (layout.pages.empty()) return Fail("the file holds no page");
  return layout;
}

}  // namespace shifrodel

// The re-encoder: opens the source and plans every page, writes the LZW
// copy page by page with the new encoding tags, and verifies the written
// file against the source.
#include "repack/tiff/tiff_reencoder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "imaging/tiff/tiff_file.h"
#include "repack/tiff/tiff_compare.h"
#include "repack/tiff/tiff_ifd.h"
#include "repack/tiff/tiff_ifd_writer.h"
#include "repack/tiff/tiff_page_encoder.h"
#include "repack/tiff/tiff_page_plan.h"

namespace shifrodel {
namespace {

// The system's text for a nonzero error number, after a colon, or nothing when it is 0.
std::string ErrorText(int os_error) {
  return os_error != 0 ? std::string(": ") + std::strerror(os_error) : std::string();
}

// Has no value yet; the caller fills either `bytes` or the source range.
TiffOutEntry NewEntry(std::uint16_t tag, std::uint16_t type, std::uint64_t count) {
  TiffOutEntry entry;
  entry.tag = tag;
  entry.type = type;
  entry.count = count;
  return entry;
}

// A new entry of one value of `type`, in the writer's byte order.
TiffOutEntry NumberEntry(const TiffIfdWriter& writer, std::uint16_t tag, std::uint16_t type,
                         std::uint64_t value) {
  // Sized by the type (2 bytes for SHORT, 4 for LONG) and stored in the writer's order, since
  // `bytes` is written as it stands.
  TiffOutEntry entry = NewEntry(tag, type, 1);
  entry.bytes.resize(TiffTypeSize(type));
  writer.order().Put(reinterpret_cast<std::uint8_t*>(entry.bytes.data()), value,
                     static_cast<int>(entry.bytes.size()));
  return entry;
}

TiffOutEntry ArrayEntry(const TiffIfdWriter& writer, std::uint16_t tag,
                        const std::vector<std::uint64_t>& values) {
  // BigTIFF offsets need 8 bytes. In a classic file Emit has already checked that every strip fits
  // 32-bit offsets.
  const std::uint16_t type = writer.bigtiff() ? kTypeLong8 : kTypeLong;
  const int size = TiffTypeSize(type);
  TiffOutEntry entry = NewEntry(tag, type, values.size());
  entry.bytes.resize(values.size() * size);
  auto* p = reinterpret_cast<std::uint8_t*>(entry.bytes.data());
  for (std::size_t i = 0; i < values.size(); ++i) writer.order().Put(p + i * size, values[i], size);
  return entry;
}

}  // namespace

// Everything Open gathers. `plans` is indexed like layout.pages. `digests` is filled by Write, one
// per page, and Verify requires one for every plan.
struct TiffReencoder::Source {
  std::unique_ptr<File> file;
  std::optional<FileStamp> stamp;
  TiffLayout layout;
  std::unique_ptr<TiffFile> reader;
  std::vector<TiffPagePlan> plans;
  std::vector<std::uint64_t> digests;

  // Writes a directory that a page points to (EXIF, GPS), with those it
  // points to itself, and returns its offset.
  bool WriteSubdirectory(TiffIfdWriter& writer, int index, std::uint64_t* offset) {
    std::vector<TiffOutEntry> entries;
    if (!CarriedEntries(writer, layout.subdirectories[index], false, &entries)) return false;
    std::uint64_t next_field;
    // The next field is not patched, so the copy ends after this directory; CheckEntriesCarriable
    // refused chains.
    return writer.WriteIfd(std::move(entries), offset, &next_field);
  }

  // The entries of a directory as they go into the new file: copied byte for
  // byte, the encoding tags of a page left out, pointers to directories
  // pointing to their new copies.
  bool CarriedEntries(TiffIfdWriter& writer, const TiffIfd& ifd, bool is_page,
                      std::vector<TiffOutEntry>* entries) {
    for (const TiffEntry& e : ifd.entries) {
      // Write appends new encoding entries; WriteIfd sorts all entries by tag.
      if (is_page && IsEncodingTag(e.tag)) continue;
      if (e.subdirectory >= 0) {
        std::uint64_t offset;
        // The subdirectory is written first, ahead of the directory that points to it, so its new
        // offset is known here.
        if (!WriteSubdirectory(writer, e.subdirectory, &offset)) return false;
        const int size = TiffTypeSize(e.type);
        // A 4-byte pointer cannot hold an offset past 4 GiB. Returning false surfaces in Write as
        // a write failure.
        if (size == 4 && offset > 0xFFFFFFFFull) return false;
        TiffOutEntry pointer = NewEntry(e.tag, e.type, 1);
        pointer.bytes.resize(size);
        writer.order().Put(reinterpret_cast<std::uint8_t*>(pointer.bytes.data()), offset, size);
        entries->push_back(std::move(pointer));
        continue;
      }
      TiffOutEntry copied = NewEntry(e.tag, e.type, e.count);
      // Only a byte range of the source is recorded; the source file stays open in Source while
      // WriteIfd copies it.
      copied.source = file.get();
      copied.source_offset = e.value_offset;
      copied.size = e.value_size;
      entries->push_back(std::move(copied));
    }
    return true;
  }
};

TiffReencoder::TiffReencoder(FileSystem& fs) : fs_(fs) {}
TiffReencoder::~TiffReencoder() = default;

// Any earlier source is dropped first, so a failed Open leaves none. Planning uses libtiff state,
// so the handle is advanced one directory per parsed page, keeping the two readings of the chain
// in step.
Result<void> TiffReencoder::Open(const std::string& path) {
  source_.reset();
  auto source = std::make_unique<Source>();
  int os_error = 0;
  source->file = fs_.OpenRead(path, &os_error);
  if (source->file == nullptr) return Fail("it cannot be opened" + ErrorText(os_error));
  source->stamp = source->file->Stamp();
  Result<TiffLayout> layout = ReadTiffLayout(*source->file);
  if (!layout) return Fail(layout.TakeWhy());
  source->layout = std::move(*layout);
  Result<std::unique_ptr<TiffFile>> reader = TiffFile::Open(*source->file);
  if (!reader) return Fail(reader.TakeWhy());
  source->reader = std::move(*reader);

  TIFF* tiff = source->reader->tiff();
  const std::size_t pages = source->layout.pages.size();
  for (std::size_t p = 0; p < pages; ++p) {
    // Page 0 needs no step, because the handle starts on the first directory.
    if (p > 0 && TIFFReadDirectory(tiff) != 1) {
      return Fail(source->reader->Error("libtiff reads only " + std::to_string(p) + " of its " +
                                        std::to_string(pages) + " pages"));
    }
    if (source->reader->failed()) {
      return Fail(source->reader->Error("libtiff finds page " + std::to_string(p + 1) + " broken"));
    }
    const TiffIfd& page = source->layout.pages[p];
    if (Result<void> carriable = CheckEntriesCarriable(*source->file, source->layout, page, true);
        !carriable) {
      return carriable;
    }
    Result<TiffPagePlan> plan = PlanTiffPage(tiff, *source->file, source->layout, page);
    if (!plan) return Fail(plan.TakeWhy());
    source->plans.push_back(*plan);
  }
  // One more directory from libtiff means it and the parsed chain disagree, so the file is
  // refused.
  if (TIFFReadDirectory(tiff) == 1)
    return Fail("libtiff finds more pages than its directory chain");
  // Stored only after every page has planned.
  source_ = std::move(source);
  return {};
}

Result<void> TiffReencoder::Write(const std::string& target, bool flush_when_smaller) {
  // Becomes true once the target exists and stays true if a later step fails, showing whether a
  // file was left behind.
  created_ = false;
  if (source_ == nullptr) return Fail("no source is open");
  int os_error = 0;
  std::unique_ptr<File> out = fs_.CreateWrite(target, &os_error);
  if (out == nullptr) return Fail("the temporary file cannot be created" + ErrorText(os_error));
  created_ = true;

  Source& source = *source_;
  TIFF* tiff = source.reader->tiff();
  TiffIfdWriter writer(*out, source.layout.big_endian, source.layout.bigtiff);
  if (!writer.WriteHeader()) return Fail("the temporary file cannot be written");
  // The position of the offset field to patch with the next directory's offset: the header's field
  // first, then each directory's next field in turn.
  std::uint64_t link = writer.FirstIfdField();
  source.digests.clear();
  for (std::size_t p = 0; p < source.plans.size(); ++p) {
    // The handle was left on the last page by Open, so each page is selected again by its index.
    if (TIFFSetDirectory(tiff, static_cast<tdir_t>(p)) != 1 || source.reader->failed()) {
      return Fail(source.reader->Error("page " + std::to_string(p + 1) + " cannot be read"));
    }
    const TiffPagePlan& plan = source.plans[p];
    Result<TiffEncodedPage> encoded = EncodeTiffPage(*source.reader, plan, writer);
    if (!encoded) return Fail(encoded.TakeWhy());
    // Cleared before the loop, so a Write that fails part way leaves fewer digests than plans,
    // which Verify refuses.
    source.digests.push_back(encoded->digest);

    std::vector<TiffOutEntry> entries;
    if (!source.CarriedEntries(writer, source.layout.pages[p], true, &entries)) {
      return Fail("the temporary file cannot be written");
    }
    // CarriedEntries dropped the source's encoding tags; these new entries describe the LZW strips
    // or tiles just written.
    entries.push_back(NumberEntry(writer, kTagCompression, kTypeShort, COMPRESSION_LZW));
    if (plan.samples.predictor != TiffPredictor::kNone) {
      entries.push_back(NumberEntry(writer, kTagPredictor, kTypeShort,
                                    static_cast<std::uint16_t>(plan.samples.predictor)));
    }
    if (plan.tiled) {
      entries.push_back(ArrayEntry(writer, kTagTileOffsets, encoded->offsets));
      entries.push_back(ArrayEntry(writer, kTagTileByteCounts, encoded->byte_counts));
    } else {
      entries.push_back(NumberEntry(writer, kTagRowsPerStrip, kTypeLong, plan.rows_per_strip));
      entries.push_back(ArrayEntry(writer, kTagStripOffsets, encoded->offsets));
      entries.push_back(ArrayEntry(writer, kTagStripByteCounts, encoded->byte_counts));
    }
    std::uint64_t ifd_offset, next_field;
    // Each directory is patched into the field that the previous directory or the header left. The
    // last directory's next field keeps the 0 that WriteIfd wrote, ending the chain.
    if (!writer.WriteIfd(std::move(entries), &ifd_offset, &next_field) ||
        !writer.PatchOffset(link, ifd_offset)) {
      return Fail("the temporary file cannot be written");
    }
    link = next_field;
  }
  if (!writer.Flush()) return Fail("the temporary file cannot be written");
  // A sync is done only when the copy is known to be smaller than the source and the stamp gave
  // its size.
  if (flush_when_smaller && source.stamp) {
    const auto size = static_cast<std::int64_t>(writer.Position());
    if (size > 0 && size < source.stamp->size && !out->Sync()) {
      return Fail("the temporary file cannot be flushed");
    }
  }
  if (!out->Close()) return Fail("the temporary file cannot be written");
  return {};
}

void TiffReencoder::Close() { source_.reset(); }

// Empty when no source is open or its stamp was not available.
std::optional<FileStamp> TiffReencoder::source_stamp() const {
  return source_ != nullptr ? source_->stamp : std::nullopt;
}

Result<void> TiffReencoder::Verify(const std::string& target) {
  // Requires a completed Write: one digest per planned page.
  if (source_ == nullptr || source_->digests.size() != source_->plans.size()) {
    return Fail("nothing was written to compare");
  }
  int os_error = 0;
  std::unique_ptr<File> copy = fs_.OpenRead(target, &os_error);
  if (copy == nullptr) return Fail("the temporary file cannot be read back" + ErrorText(os_error));
  return CompareTiffCopy(*source_->file, source_->layout, source_->plans, source_->digests, *copy);
}

}  // namespace shifrodel

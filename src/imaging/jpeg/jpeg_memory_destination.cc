/*
 * Collects libjpeg's output in memory in 1 MiB chunks. Init starts with one fresh chunk, Empty
 * adds a chunk each time libjpeg fills one, and Term records how much of the last chunk was used.
 * TakeBytes then joins the chunks into one string. A failed allocation ends in ERREXIT, so the
 * error manager decides where control goes.
 */
#include "imaging/jpeg/jpeg_memory_destination.h"

#include <jerror.h>

#include <cstring>
#include <new>

namespace shifrodel {
namespace {

constexpr std::size_t kChunkSize = std::size_t{1} << 20;

}  // namespace

JpegMemoryDestination::JpegMemoryDestination() {
  manager_.init_destination = Init;
  manager_.empty_output_buffer = Empty;
  manager_.term_destination = Term;
  manager_.next_output_byte = nullptr;
  manager_.free_in_buffer = 0;
}

bool JpegMemoryDestination::AddChunk() {
  // A nothrow new returns null on failure, so the failure is reported through ERREXIT.
  JOCTET* chunk = new (std::nothrow) JOCTET[kChunkSize];
  if (chunk == nullptr) return false;
  chunks_.emplace_back(chunk);
  manager_.next_output_byte = chunk;
  manager_.free_in_buffer = kChunkSize;
  return true;
}

void JpegMemoryDestination::Init(j_compress_ptr info) {
  auto* self = reinterpret_cast<JpegMemoryDestination*>(info->dest);
  // Drops chunks left from an earlier compression.
  self->chunks_.clear();
  if (!self->AddChunk()) ERREXIT(info, JERR_OUT_OF_MEMORY);
}

boolean JpegMemoryDestination::Empty(j_compress_ptr info) {
  // libjpeg calls this with the whole chunk full, whatever free_in_buffer says.
  if (!reinterpret_cast<JpegMemoryDestination*>(info->dest)->AddChunk()) {
    ERREXIT(info, JERR_OUT_OF_MEMORY);
  }
  return TRUE;
}

void JpegMemoryDestination::Term(j_compress_ptr info) {
  auto* self = reinterpret_cast<JpegMemoryDestination*>(info->dest);
  self->last_chunk_used_ = kChunkSize - self->manager_.free_in_buffer;
}

std::string JpegMemoryDestination::TakeBytes() {
  // No chunks means Init never ran.
  if (chunks_.empty()) return {};
  std::string bytes;
  // For example, three chunks with 1000 bytes in the last give 2 * 1048576 + 1000 = 2098152 bytes.
  bytes.resize((chunks_.size() - 1) * kChunkSize + last_chunk_used_);
  char* out = bytes.data();
  for (std::size_t i = 0; i < chunks_.size(); ++i) {
    // Every chunk but the last is full.
    const std::size_t size = i + 1 < chunks_.size() ? kChunkSize : last_chunk_used_;
    std::memcpy(out, chunks_[i].get(), size);
    out += size;
    chunks_[i].reset();
  }
  chunks_.clear();
  return bytes;
}

}  // namespace shifrodel

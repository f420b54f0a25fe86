// A libjpeg destination manager that passes each full buffer on to an
// EncodedJpeg and stops the compression when the bytes cannot be kept.
#include "imaging/jpeg/jpeg_destination.h"

#include <jerror.h>

namespace shifrodel {

JpegDestination::JpegDestination(FileSystem& fs) : fs_(fs) {
  manager_.init_destination = Init;
  manager_.empty_output_buffer = Empty;
  manager_.term_destination = Term;
  manager_.next_output_byte = nullptr;
  manager_.free_in_buffer = 0;
}

bool JpegDestination::Pass(std::size_t size) {
  if (!jpeg_.Append(fs_, buffer_.data(), size)) failed_ = true;
  manager_.next_output_byte = buffer_.data();
  manager_.free_in_buffer = buffer_.size();
  return !failed_;
}

void JpegDestination::Init(j_compress_ptr info) {
  auto* self = reinterpret_cast<JpegDestination*>(info->dest);
  self->jpeg_ = EncodedJpeg();
  self->Pass(0);
}

boolean JpegDestination::Empty(j_compress_ptr info) {
  // libjpeg calls this with the whole buffer full, whatever free_in_buffer says.
  auto* self = reinterpret_cast<JpegDestination*>(info->dest);
  if (!self->Pass(self->buffer_.size())) ERREXIT(info, JERR_FILE_WRITE);
  return TRUE;
}

void JpegDestination::Term(j_compress_ptr info) {
  auto* self = reinterpret_cast<JpegDestination*>(info->dest);
  if (!self->Pass(self->buffer_.size() - self->manager_.free_in_buffer)) {
    ERREXIT(info, JERR_FILE_WRITE);
  }
}

}  // namespace shifrodel

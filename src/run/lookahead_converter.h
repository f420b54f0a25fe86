// Conversion ahead of the file step: while the file step works on one file
// on the main thread, worker threads decode and encode the next files the
// walk will hand it. The file step then takes a file's bytes (waiting for
// them if need be) instead of converting it itself. Workers only read
// sources and fill memory or anonymous temporary files; every write,
// question and record stays with the main thread, in the walk's order, and the bytes are the same as those of
// a conversion on the main thread, since they depend only on the file and
// the run's fixed quality. A result converted ahead stands for its file
// only while the file is the one that was read: when its turn comes the
// file's stamp must still be the one taken when it was opened, else the
// file (a scan replaced by a rescan meanwhile) is converted again on the
// main thread. A conversion that failed ahead is tried again there too: a
// file that could not be opened then, or that did not fit in memory beside
// the others, may pass.
#ifndef SHIFRODEL_RUN_LOOKAHEAD_CONVERTER_H_
#define SHIFRODEL_RUN_LOOKAHEAD_CONVERTER_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "imaging/jpeg_converter.h"
#include "platform/file_system.h"

namespace shifrodel {

// The memory that the look-ahead's work takes is bounded: the encoded files
// waiting in memory (each of at most EncodedJpeg::kMemoryLimit bytes;
// larger ones wait in temporary files) plus kPerConversion for each file
// queued or being converted never pass kMemoryBudget, since no file is
// taken that would make them pass it. kPerConversion covers one conversion
// of a page up to 65500 pixels wide: the encoder's rows and libjpeg's
// buffers, the encoded bytes held in memory, a flipped or rotated page's
// buffers (kTurnedPageMemory) and the decoder's rows. Some sources hold
// more than their rows, beyond this bound: a progressive JPEG file (all its
// coefficients, and as many again in the encoder, which keeps the coding),
// a TIFF file's compressed strip or tile, and a band of the TIFF files that
// libtiff's RGBA interface reads.
class LookaheadConverter final : public JpegConverter {
 public:
  static constexpr std::size_t kMemoryBudget = std::size_t{256} << 20;
  static constexpr std::size_t kPerConversion = std::size_t{32} << 20;

  // `workers` threads (at least 1) convert through `base`, which must allow
  // calls on several threads at once; `fs` stamps the files when they are
  // taken.
  LookaheadConverter(FileSystem& fs, JpegConverter& base, int workers);
  // Drops all work; waits for the conversions under way to end.
  ~LookaheadConverter() override;
  LookaheadConverter(const LookaheadConverter&) = delete;
  LookaheadConverter& operator=(const LookaheadConverter&) = delete;

  // Whether another file may be taken: at most workers + 1 files in flight
  // (queued, converting or converted and not yet taken), within the budget.
  bool CanTakeMore() const;
  // Whether `path` is already in flight.
  bool Holds(const std::string& path) const;
  // Queues `path` for conversion at `quality`.
  void Prefetch(const std::string& path, int quality);
  // Drops the work for `path`, if any.
  void Discard(const std::string& path);

  // The bytes of a prefetched file, waiting for a worker to finish it (and
  // calling `progress` at least every 50 ms meanwhile), or a conversion on
  // this thread when the file is not in flight, not yet started, failed for
  // want of a handle or memory, or has changed since it was read.
  Conversion Convert(const std::string& path, int quality, const ProgressFn& progress) override;

 private:
  struct Job {
    std::string path;
    int quality = 0;
    bool started = false;
    bool done = false;
    Conversion result;
  };

  void Work();
  // With mutex_ held: forgets a job, keeping the counts right.
  void Drop(std::deque<std::shared_ptr<Job>>::const_iterator it);
  // The job for `path`, or jobs_.end(). Called with mutex_ held.
  std::deque<std::shared_ptr<Job>>::const_iterator Find(const std::string& path) const;

  FileSystem& fs_;
  JpegConverter& base_;
  const std::size_t max_in_flight_;
  mutable std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable job_done_;
  std::deque<std::shared_ptr<Job>> jobs_;  // in the walk's order
  std::size_t ready_bytes_ = 0;  // memory of the converted files not yet taken
  std::size_t running_ = 0;    // conversions under way, dropped ones included
  std::size_t abandoned_ = 0;  // dropped while under way, still running
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace shifrodel

#endif  // SHIFRODEL_RUN_LOOKAHEAD_CONVERTER_H_

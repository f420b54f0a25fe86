// The file step: everything a copy run does with one file the walk found —
// where it belongs, whether it is an image, the existing-file policy, the
// free-space guard, the conversion or copy, and the record in the folder's
// descript.ion or in fp.log.
#ifndef SHIFRODEL_RUN_FILE_STEP_H_
#define SHIFRODEL_RUN_FILE_STEP_H_

#include <string>
#include <string_view>

#include "descr/description_list.h"
#include "job/job_context.h"
#include "job/run_options.h"
#include "run/image_layer.h"

namespace shifrodel {

// True for the source types a copy run takes: jpg, jpeg, tif, tiff, bmp, psd,
// in any case.
bool IsAcceptedSource(std::string_view source_path);

// True for JPEG sources (jpg, jpeg), the only ones "copy as is" copies.
bool IsJpegSource(std::string_view source_path);

// `lists` are the description lists of this run: one object for the whole
// run, so that each file adds its line at a cost that does not grow with
// its folder.
void ProcessFile(JobContext& job, ImageLayer& image, const TRunOptions& options,
                 DescriptionLists& lists, const std::string& source_path);

}  // namespace shifrodel

#endif  // SHIFRODEL_RUN_FILE_STEP_H_

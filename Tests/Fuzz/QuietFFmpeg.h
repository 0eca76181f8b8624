// libFuzzer's set-up for the targets that feed FFmpeg, whose own complaints about broken input
// would bury libFuzzer's output. Included by the one source file of such a target.
#pragma once

extern "C" {
#include <libavutil/log.h>
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  av_log_set_level(AV_LOG_QUIET);
  return 0;
}

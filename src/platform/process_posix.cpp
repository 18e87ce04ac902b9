#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/process.h"

namespace platform {

std::vector<std::string> process_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

void prepare_process() {
  // A standard stream that was closed at start would hand its number to
  // the next file opened, and a report or the Generated line could land in
  // that file; /dev/null takes its place instead.
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
      (void)::open("/dev/null", O_RDWR);
    }
  }
  // Without these, "-o /dev/stdout | true" or a file-size limit would end
  // the process without a word; the failed write is reported as a run
  // error instead, and the temporary file is removed.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void keep_freed_memory() {
#if defined(__GLIBC__)
  // Blocks up to 32 MiB (glibc's largest on 64-bit systems) come from the
  // heap, to be used again, rather than mapped for each and unmapped when
  // freed; the heap is given back only once 64 MiB lie free at its top.
  // Fixing either threshold stops glibc from raising the other by itself,
  // so where the first is refused neither is set.
  constexpr int kMiB = 1024 * 1024;
  if (mallopt(M_MMAP_THRESHOLD, 32 * kMiB) == 1) mallopt(M_TRIM_THRESHOLD, 64 * kMiB);
#endif
}

}  // namespace platform

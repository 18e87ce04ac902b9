/*
 * Writes the HTML report page either while cases finish or whole at the end, depending on whether
 * the output file can be written over. open creates the file and, when streaming, fills the
 * summary's room with spaces. add then writes sections in case order under the mutex and parks
 * early ones, or, when not streaming, copies each into the kept store. finish writes the end and
 * the summary, then commits. The first write failure stops every later write and is what finish
 * returns.
 */
#include "check/page_writer.h"

#include <new>
#include <utility>

#include "report/page.h"

namespace check {

common::Result<std::unique_ptr<PageWriter>> PageWriter::open(
    const std::string& path, std::span<const report::CaseSummary> cases) {
  auto file = platform::OutputFile::create(path);
  if (!file) return std::unexpected(std::move(file.error()));
  auto writer = std::make_unique<PageWriter>(std::move(*file), cases.size());
  // The spaces are measured from the same cases that finish's report_start is built from, so the
  // summary later fits over them.
  if (writer->streamed_) {
    // The room the summary is written over at the end.
    if (auto written = writer->file_.write(std::string(report::report_start_size(cases), ' '));
        !written) {
      return std::unexpected(std::move(written.error()));
    }
  }
  return writer;
}

PageWriter::PageWriter(platform::OutputFile file, std::size_t case_count)
    : file_(std::move(file)), streamed_(file_.rewritable()) {
  // Sized once here, so add's indexed stores never resize the vector and each thread touches only
  // its own slot.
  if (!streamed_) kept_views_.resize(case_count);
}

// With mutex_ held.
void PageWriter::write_in_order(std::string_view section) {
  if (failure_) return;
  if (auto written = file_.write(section); !written) failure_ = std::move(written.error());
}

void PageWriter::add(std::size_t index, std::string_view section) {
  try {
    if (!streamed_) {
      // Each case's own place: no other thread writes it.
      kept_views_[index] = kept_.keep(section);
      return;
    }
    const std::lock_guard lock(mutex_);
    // After a failure nothing more is written, nor kept to be.
    if (failure_) return;
    if (index != next_) {
      // Copied into the map's string, because the caller's view points at the checking thread's
      // buffer, which it reuses at its next case.
      waiting_.emplace(index, section);
      return;
    }
    write_in_order(section);
    ++next_;
    // Drains the waiting sections that now follow on. With 4 just written and 5, 6 and 8 waiting,
    // 5 and 6 are written, next_ becomes 7, and 8 stays.
    for (auto waiting = waiting_.begin(); waiting != waiting_.end() && waiting->first == next_;
         waiting = waiting_.erase(waiting), ++next_) {
      write_in_order(waiting->second);
    }
  } catch (const std::bad_alloc&) {
    // The page fails; the cases are still checked and their findings shown.
    const std::lock_guard lock(mutex_);
    if (!failure_) failure_ = common::plain_error("Ran out of memory");
  }
}

common::Result<void> PageWriter::finish(const report::RunSummary& run,
                                        std::span<const report::CaseSummary> cases) {
  if (failure_) return std::unexpected(std::move(*failure_));
  const std::string start = report::report_start(run, cases);
  if (streamed_) {
    if (auto written = file_.write(report::report_end()); !written) return written;
    if (auto written = file_.write_at_start(start); !written) return written;
    return file_.commit();
  }
  if (auto written = file_.write(start); !written) return written;
  for (std::string_view section : kept_views_) {
    if (auto written = file_.write(section); !written) return written;
  }
  if (auto written = file_.write(report::report_end()); !written) return written;
  return file_.commit();
}

}  // namespace check

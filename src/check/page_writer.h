// The HTML report written while its cases are checked: room for the
// summary first, then each case's section as soon as it and every case
// before it are done, then the end, and the summary last, over its room,
// once every case is counted. A run of many cases then holds only the
// sections that wait for an earlier case, not the whole page, and the
// page's bytes reach the system while the cases are still being checked.
// A terminal, pipe or device, which cannot be written over, gets the page
// whole at the end, its sections kept until then.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/kept_sections.h"
#include "common/run_error.h"
#include "platform/output_file.h"
#include "report/report_records.h"

namespace check {

class PageWriter {
 public:
  // Opens `path` for the page of `cases`, whose paths the summary's room
  // is measured for (their counts come to finish).
  static common::Result<std::unique_ptr<PageWriter>> open(
      const std::string& path, std::span<const report::CaseSummary> cases);

  explicit PageWriter(platform::OutputFile file, std::size_t case_count);
  PageWriter(const PageWriter&) = delete;
  PageWriter& operator=(const PageWriter&) = delete;

  // The section of the case at `index` (from 0), once for each case, from
  // any thread. A failure to write, or to find memory for a section that
  // waits, is kept for finish.
  void add(std::size_t index, std::string_view section);

  // The summary and the end written, and the page put in place: the first
  // failure of any write, the target then left as it was. Once every
  // case's section has been added.
  common::Result<void> finish(const report::RunSummary& run,
                              std::span<const report::CaseSummary> cases);

 private:
  void write_in_order(std::string_view section);

  platform::OutputFile file_;
  bool streamed_;
  std::mutex mutex_;
  std::size_t next_ = 0;                        // the first case whose section is not yet written
  std::map<std::size_t, std::string> waiting_;  // sections ahead of next_
  std::optional<common::RunError> failure_;
  // Where the page is not streamed: every section, by case.
  KeptSections kept_;
  std::vector<std::string_view> kept_views_;
};

}  // namespace check

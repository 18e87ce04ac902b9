#include "check/run_check.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>

#include "check/check_case.h"
#include "check/folder_walk.h"
#include "check/line_text.h"
#include "check/page_writer.h"
#include "check/report_case.h"
#include "check/report_format.h"
#include "common/exit_status.h"
#include "common/run_error.h"
#include "platform/console.h"
#include "platform/parallel.h"
#include "text/quoted_text.h"

namespace check {

namespace {

using Clock = std::chrono::steady_clock;

// A run shorter than this shows no progress; the line is then redrawn at
// most this often.
constexpr auto kQuietStart = std::chrono::milliseconds(500);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

// The exit status of a run that found anything, errors or warnings alike;
// and of one that could not do its work (a named path that does not read,
// a report that could not be written), which linters keep apart from both
// a clean run and findings.
constexpr int kSomethingFound = 1;
constexpr int kTrouble = 2;

// "Checked 120 of 10000 cases" on standard error, rewritten in place, only
// where standard error is a terminal.
class ProgressLine {
 public:
  explicit ProgressLine(std::size_t total)
      : total_(total),
        shown_(false),
        enabled_(platform::stderr_is_terminal()),
        start_(Clock::now()),
        last_(start_) {}

  void case_done() {
    const std::size_t done = ++done_;
    if (!enabled_) return;
    const std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return;
    const auto now = Clock::now();
    if (now - start_ < kQuietStart || (shown_ && now - last_ < kRedrawEvery)) return;
    last_ = now;
    const std::string text =
        "Checked " + std::to_string(done) + " of " + std::to_string(total_) + " cases";
    width_ = std::max(width_, text.size());
    std::string line = "\r";
    line += text;
    platform::write_to_stderr(line);
    shown_ = true;
  }

  // Clears the line, so that nothing of it stays before what follows.
  void clear() {
    if (!shown_) return;
    std::string blank = "\r";
    blank.append(width_, ' ');
    blank += '\r';
    platform::write_to_stderr(blank);
  }

 private:
  std::size_t total_;
  std::atomic<std::size_t> done_{0};
  bool shown_;
  bool enabled_;
  Clock::time_point start_;
  Clock::time_point last_;
  std::size_t width_ = 0;
  std::mutex mutex_;
};

// The report of a named case file that could not be read, as standard
// error shows it, on one line: the message and its causes after colons.
std::string trouble_text(const std::string& reported) {
  std::string text;
  std::string_view rest = reported;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    while (line.starts_with(' ')) line.remove_prefix(1);
    if (line.starts_with("Error: ")) line.remove_prefix(7);
    if (line.empty() || line == "Caused by:") continue;
    if (!text.empty()) text += ": ";
    text += line;
  }
  return text;
}

// A case's counts into its summary, whose path is already there.
void count_case(report::CaseSummary& summary, const CaseCheck& check) {
  const report::SeverityCounts counts =
      report::count_severities(check.findings, &Finding::severity);
  summary.errors = counts.errors;
  summary.warnings = counts.warnings;
  summary.unreadable = check.unreadable.has_value();
}

// The run's counts, as the summary line and the page both give them: a
// named file that could not be read is the run's trouble, counted apart
// from the cases checked.
RunSummary run_summary(std::span<const report::CaseSummary> cases) {
  RunSummary run;
  for (const report::CaseSummary& summary : cases) {
    if (summary.unreadable) {
      ++run.unreadable;
      continue;
    }
    ++run.cases_checked;
    run.errors += summary.errors;
    run.warnings += summary.warnings;
  }
  return run;
}

// A case's section of the HTML report: the one built as it was checked,
// or, for a case that never loaded (a named file that did not read), one
// saying why.
std::string_view section_of(const CaseFileEntry& file, const CaseCheck& check, std::size_t position,
                            std::string& unloaded) {
  if (!check.report_section.empty()) return check.report_section;
  unloaded = unloaded_case_section(
      file.path, check.findings, check.unreadable ? trouble_text(*check.unreadable) : "", position);
  return unloaded;
}

void report_unwritten_page(const std::string& path, common::RunError error) {
  platform::write_to_stderr(common::render_report(common::wrap_error(
      "could not write the report " + escape_for_line(text::quote_for_message(path)),
      std::move(error))));
}

}  // namespace

int run_check(const CheckCli& cli) {
  const std::vector<CaseFileEntry> files = case_files(cli.paths);
  std::vector<CaseCheck> per_case(files.size());
  std::vector<report::CaseSummary> cases(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) cases[i].path = files[i].path;

  // The page is opened before the first case, so that each case's section
  // goes to it as soon as it is checked; written whole or not at all, as
  // the tool writes its document.
  bool trouble = false;
  std::unique_ptr<PageWriter> page;
  if (cli.report_path) {
    auto opened = PageWriter::open(*cli.report_path, cases);
    if (opened) {
      page = std::move(*opened);
    } else {
      report_unwritten_page(*cli.report_path, std::move(opened.error()));
      trouble = true;
    }
  }

  ProgressLine progress(files.size());
  const CheckOptions options{rules_named(cli.ignored_rules), page != nullptr};
  platform::for_each_in_parallel(files.size(), files.size() > 1, [&](std::size_t i) {
    CaseCheck check = check_case(files[i].path, files[i].origin, options, i + 1);
    if (page) {
      std::string unloaded;
      page->add(i, section_of(files[i], check, i + 1, unloaded));
    }
    // Its bytes are the thread's own and go with its next case.
    check.report_section = {};
    count_case(cases[i], check);
    per_case[i] = std::move(check);
    progress.case_done();
  });
  progress.clear();
  const RunSummary summary = run_summary(cases);

  // The page first, while the findings are still by case; the findings on
  // standard output either way.
  if (page) {
    if (auto written = page->finish(summary, cases); !written) {
      report_unwritten_page(*cli.report_path, std::move(written.error()));
      trouble = true;
    }
    page.reset();
  }

  Findings findings;
  for (CaseCheck& check : per_case) {
    if (check.unreadable) {
      // The user's own command named what is not there: not a finding of
      // a case, and a status that a script can tell from one.
      platform::write_to_stderr(*check.unreadable);
      trouble = true;
      continue;
    }
    for (Finding& finding : check.findings) findings.push_back(std::move(finding));
  }
  if (auto written = platform::write_whole_to_stdout(report(cli.format, findings, summary));
      !written) {
    platform::write_to_stderr(common::render_report(
        common::wrap_error("could not write the report", std::move(written.error()))));
    return kTrouble;
  }
  if (trouble) return kTrouble;
  return findings.empty() ? common::kSuccess : kSomethingFound;
}

}  // namespace check

/*
 * Finds a path's volume root from its text alone and words the question and the result of a
 * delete. The root is not checked against the system, so a well-formed path to a missing drive
 * still yields one.
 */
#include "fileops/recycle_bin.h"

#include "base/numbers.h"
#include "base/texts.h"
#include "model/status.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

}  // namespace

std::u16string pathRoot(std::u16string_view path) {
  // "C:/a" gives "C:\", while "C:" and "C:a" fall through to the empty result.
  if (path.size() >= 3 && isLetter(path[0]) && path[1] == u':' && isSeparator(path[2]))
    return std::u16string(path.substr(0, 2)) + u'\\';
  // "\\server\share\": a server and a share named; "\\?\" and "\\.\" are no server's.
  if (path.size() < 5 || !isSeparator(path[0]) || !isSeparator(path[1]) || path[2] == u'?' || path[2] == u'.')
    return {};
  const std::size_t server = path.find_first_of(u"\\/", 2);
  if (server == std::u16string_view::npos || server == 2 || server + 1 >= path.size() || isSeparator(path[server + 1]))
    return {};
  // For "\\srv\music\a.mp3" server is 5 and share 11, giving "\\srv\music\". With nothing after
  // the share, share is npos and the whole path is taken.
  const std::size_t share = path.find_first_of(u"\\/", server + 1);
  return std::u16string(path.substr(0, share)) + u'\\';
}

std::u16string forGoodQuestionText(std::int32_t count, bool chosen) {
  if (count == 1) return std::u16string(text(chosen ? IDS_DELETE_FOR_GOOD_ONE : IDS_FOR_GOOD_QUESTION_ONE));
  return formatText(chosen ? IDS_DELETE_FOR_GOOD : IDS_FOR_GOOD_QUESTION, {groupedText(count)});
}

std::string deleteResultText(const JobReport& report, std::int32_t forGood, bool declined) {
  if (declined) return StatusText{IDS_NOTHING_TEXTS_2};
  if (forGood <= 0 || report.done <= 0) return jobResultText(report);
  // The all-for-good wording needs a complete job. With 2 of 3 done, both for good, the joined
  // form is used, so the shortfall still shows.
  const bool allDone = report.done == report.total && report.leftAlone == 0;
  const std::u16string done = jobResultWords(report);
  if (allDone && forGood >= report.done) return formatUtf8(IDS_ALL_FOR_GOOD, {done});
  return formatUtf8(IDS_REPORT_JOIN, {done, formatText(IDS_SOME_FOR_GOOD, {groupedText(forGood)})});
}

}  // namespace kestrune
